#!/usr/bin/env bash
# The minimal Debian that Debian's checks of the package run on (debian_checks.sh):
# the release this machine runs, made with debootstrap --variant=minbase from
# the mirror apt uses here, into <work folder>/base. It runs beside the package
# build, which it does not need. "remove" takes the work folder away instead,
# after the checks or when they could not run.
# debootstrap mounts the kernel's files in the new system while it works: it
# runs in a mount namespace of its own, so that no mount outlives it, even if it
# is killed outright. A work folder left by a run killed outright holds files
# alone, and goes at the next start. Needs root; without it says so and is
# skipped (exit status 77).
# Usage: debian_system.sh <work folder> [remove]
set -u
work=$(realpath -m "$1")
action=${2:-make}

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: debootstrap needs root"
  exit 77
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Removes the work folder, unless something is mounted under it: then it was
# not made here, or a mount escaped, and it is left for a person to look at.
remove_work() {
  [ -e "$work" ] || return 0
  ! findmnt -rn -o TARGET | grep -qF "$work/" || fail "something is mounted under $work; not touching it"
  rm -rf "$work"
}

if [ "$action" = remove ]; then
  remove_work
  exit 0
fi

if [ -z "${ZARVELL2_OWN_MOUNTS:-}" ]; then
  exec unshare --mount --propagation private env ZARVELL2_OWN_MOUNTS=1 bash "$0" "$@"
fi
command -v debootstrap >/dev/null || fail "no debootstrap here (./setup.sh --tests installs it)"

# Ends process $1 and every process under it, the deepest first.
end_tree() {
  local child
  for child in $(pgrep -P "$1"); do end_tree "$child"; done
  kill -KILL "$1" 2>/dev/null
}

made=""
debootstrap_pid=""
cleanup() {
  trap - EXIT INT TERM
  # debootstrap, if still at work, goes first with everything it started.
  [ -n "$debootstrap_pid" ] && end_tree "$debootstrap_pid"
  [ -n "$made" ] && return
  findmnt -rn -o TARGET | grep -F "$work/" | sort -r | while IFS= read -r m; do umount -l "$m"; done
  remove_work
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

remove_work
mkdir -p "$work" || fail "cannot make $work"
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' "Release: $suite" | head -n1)
[ -n "$suite" ] && [ -n "$mirror" ] || fail "no mirror for '$suite' among apt's sources"
start=$SECONDS
# Waited for in the background, so that an interruption is handled at once.
debootstrap --variant=minbase "$suite" "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 &
debootstrap_pid=$!
status=0
wait "$debootstrap_pid" || status=$?
debootstrap_pid=""
[ $status -eq 0 ] || { tail -n 30 "$work/debootstrap.log" >&2; fail "debootstrap failed"; }
printf '%s\n%s\n' "$suite" "$mirror" >"$work/release"
made=yes
echo "debootstrap --variant=minbase $suite from $mirror: passed, $((SECONDS - start)) s"
