#!/usr/bin/env bash
# Debian's own checks of the package, on the minimal system of the release this
# machine runs that debian_system.sh made in <work folder>/base:
#   piuparts     installs the package in a copy of it, purges it, and finds nothing left;
#   autopkgtest  runs the package's debian/tests in another copy;
#   reprotest    builds the package again with the build's surroundings
#                varied, and finds it alike bit for bit to the one package_build made.
# All three run at once; the check fails if any of them fails. Everything runs in a mount
# namespace of its own, so that no mount outlives the check, even one killed
# outright; the work folder goes at the end, on failure and on interruption too.
# Needs root (a chroot); without root it says so and is skipped (status 77).
# Usage: debian_checks.sh <version the build says> <folder with the built
# packages> <work folder>, run from the source folder.
set -u
version=$1
packages=$(realpath "$2")
work=$(realpath -m "$3")
source_dir=$(pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: autopkgtest's chroot, piuparts and reprotest's variations need root"
  exit 77
fi
for tool in autopkgtest piuparts reprotest disorderfs faketime unshare; do
  command -v "$tool" >/dev/null || { echo "FAIL: no $tool here (./setup.sh --tests installs it)" >&2; exit 1; }
done

# Again, inside a mount namespace of its own whose mounts reach no other.
if [ -z "${ZARVELL2_OWN_MOUNTS:-}" ]; then
  exec unshare --mount --propagation private env ZARVELL2_OWN_MOUNTS=1 bash "$0" "$@"
fi

# Unmounts whatever is mounted under the work folder, deepest first.
unmount_work() {
  findmnt -rn -o TARGET | grep -F "$work/" | sort -r | while IFS= read -r m; do
    umount -l "$m" 2>/dev/null
  done
}

# Ends process $1 and every process under it, the deepest first.
end_tree() {
  local child
  for child in $(pgrep -P "$1"); do end_tree "$child"; done
  kill -KILL "$1" 2>/dev/null
}

tool_pids=()
cleanup() {
  trap - EXIT INT TERM
  # The tools still running go first, with everything they started.
  local pid
  for pid in "${tool_pids[@]}"; do end_tree "$pid"; done
  unmount_work
  if findmnt -rn -o TARGET | grep -qF "$work/"; then
    echo "FAIL: something stays mounted under $work; it is left as it is" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ -d "$work/base" ] && [ -s "$work/release" ] || fail "no minimal system in $work: debian_system makes it"
mkdir -p "$work/tmp" || fail "cannot make $work/tmp"

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$packages/zarvell2_${version}_${arch}.deb
[ -s "$deb" ] || fail "no $deb: package_build makes it"
{ read -r suite; read -r mirror; } <"$work/release"

# The three tools run at once, each on its own copy: piuparts and autopkgtest
# mostly wait on apt and dpkg in their chroots, reprotest builds. Each writes
# its output into $work/<name>.log; its verdict and time are printed when all
# have ended, in a fixed order. They are waited for in the background, so that
# an interruption is handled at once rather than when the tools end.
tool_names=()
# start <name> <command...>: starts the tool; its status goes to $work/<name>.status.
start() {
  local name=$1
  shift
  (
    begin=$SECONDS
    status=0
    "$@" >"$work/$name.log" 2>&1 || status=$?
    echo "$status $((SECONDS - begin))" >"$work/$name.status"
  ) &
  tool_pids+=($!)
  tool_names+=("$name")
}

# piuparts copies the system for itself and mounts what it needs in its copy.
start piuparts piuparts --existing-chroot="$work/base" --distribution="$suite" --mirror="$mirror" \
  --tmpdir="$work/tmp" --no-upgrade-test "$deb"

# autopkgtest's chroot server changes the system it runs in: a copy, with the
# kernel's files and a terminal device.
cp -a "$work/base" "$work/testbed"
mount -t proc proc "$work/testbed/proc" && mount -t devpts -o newinstance,ptmxmode=0666 devpts "$work/testbed/dev/pts" ||
  fail "cannot mount /proc and /dev/pts in the testbed"
mkdir -p "$work/source"
"$source_dir/tests/install/clean_copy.sh" "$work/source/zarvell2" || fail "could not copy the source"
# All but the unit test, which builds the whole headless suite in the testbed
# from the source: some five minutes here, for the suite that the package
# build has just run on the same data. Debian's CI runs it.
start autopkgtest autopkgtest --skip-test=unit --output-dir "$work/autopkgtest" "$deb" "$work/source/zarvell2" -- chroot "$work/testbed"

# Every variation that works in a container. Not the user and group, which
# needs a second account made on this machine. The control build is the
# package that package_build made, laid out as reprotest lays out a build's
# artifacts; reprotest builds it once more, with every variation, and the two
# must be alike bit for bit. That build skips the tests (nocheck): they add
# nothing to the packages, and the package build ran them.
mkdir -p "$work/reprotest" "$work/control/source-root"
"$source_dir/tests/install/clean_copy.sh" "$work/reprotest/zarvell2" || fail "could not copy the source"
cp -a "$packages"/*.deb "$work/control/" || fail "no packages to compare with in $packages"
touch -d@0 "$work/control"/*.deb "$work/control/source-root"
start reprotest env TMPDIR="$work/tmp" reprotest --vary=-user_group --min-cpus=2 --control-build "$work/control" \
  -c 'DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage --no-sign -b' "$work/reprotest/zarvell2" '../*.*deb' -- null

for pid in "${tool_pids[@]}"; do
  wait "$pid" || true
done
tool_pids=()
failed=()
for name in "${tool_names[@]}"; do
  read -r status took <"$work/$name.status" 2>/dev/null || { status=1 took=?; }
  if [ "$status" -eq 0 ]; then
    echo "$name: passed, $took s"
  else
    echo "$name: FAILED with status $status, $took s; the end of its output:"
    tail -n 40 "$work/$name.log" | sed 's/^/  | /'
    failed+=("$name")
  fi
  case $name in
    autopkgtest)
      [ -f "$work/autopkgtest/summary" ] && sed 's/^/  /' "$work/autopkgtest/summary"
      # What the tests said of themselves.
      grep -hE '^(zarvell2 [0-9]|fullscreen: |windowed: )' "$work/autopkgtest/log" | sed 's/^/  /'
      ;;
    reprotest) grep -E "^Reproduction (successful|failed)" "$work/reprotest.log" | sed 's/^/  /' ;;
  esac
done

[ ${#failed[@]} -eq 0 ] || fail "${failed[*]}"
echo "autopkgtest, piuparts and reprotest passed"
