#!/usr/bin/env bash
# The Debian package, tested as a user meets it on this machine: installed with
# apt-get, started as /usr/games/zarvell2 from another folder under a virtual X
# display (the title shows; Escape ends it with status 1), then purged, leaving
# no file. It installs on this machine, so it needs root; without root, or with
# a zarvell2 package installed already, it says so and is skipped (exit status 77).
# Usage: package_test.sh <version the build says> <folder with the built packages>,
# run from the source folder.
source "$(dirname "$0")/../e2e/lib.sh"
version=$1
packages=$(realpath "$2")

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the package test installs the package on this machine and needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' zarvell2 2>/dev/null | grep -q "ok installed"; then
  echo "SKIP: a zarvell2 package is installed here already; the test leaves it alone"
  exit 77
fi

installed_by_us=""
package_cleanup() {
  if [ -n "$installed_by_us" ]; then
    apt-get purge -y -qq -o DPkg::Lock::Timeout=300 zarvell2 >"$E2E_TMP/purge-at-exit.log" 2>&1
  fi
  cleanup
}
trap package_cleanup EXIT

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$packages/zarvell2_${version}_${arch}.deb
[ -s "$deb" ] || fail "no $deb: package_build makes it"

apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" >"$E2E_TMP/install.log" 2>&1 ||
  { cat "$E2E_TMP/install.log" >&2; fail "apt-get install failed"; }
installed_by_us=yes
dpkg -L zarvell2 >"$E2E_TMP/files" || fail "dpkg does not list the package's files"

[ "$(/usr/games/zarvell2 --version)" = "zarvell2 $version" ] || fail "/usr/games/zarvell2 --version says $(/usr/games/zarvell2 --version)"
man -w zarvell2 >/dev/null 2>&1 || [ -s /usr/share/man/man6/zarvell2.6.gz ] || fail "no manual page"

# The game as a user starts it: by its command, from a folder of theirs.
mkdir -p "$E2E_TMP/home"
cd "$E2E_TMP/home" || fail "no folder to start from"
start_display
start_game /usr/games/zarvell2
wait_for_picture /usr/share/games/zarvell2/data/art/title.png 30
quit_with_escape 1
[ -z "$(ls -A "$E2E_TMP/home")" ] || fail "the game wrote into the folder it was started from: $(ls -A "$E2E_TMP/home")"
echo "installed: /usr/games/zarvell2 showed the title from another folder; Escape ended it with status 1"

apt-get purge -y -qq -o DPkg::Lock::Timeout=300 zarvell2 >"$E2E_TMP/purge.log" 2>&1 ||
  { cat "$E2E_TMP/purge.log" >&2; fail "apt-get purge failed"; }
installed_by_us=""
! dpkg-query -W -f='${Status}' zarvell2 2>/dev/null | grep -q "ok installed" || fail "still installed after the purge"
left=()
while IFS= read -r f; do
  # Folders that other packages share (/usr, /usr/share, ...) stay, as they should.
  [ -d "$f" ] && [ ! -L "$f" ] && [[ "$f" != *zarvell2* ]] && continue
  [ -e "$f" ] || [ -L "$f" ] && left+=("$f")
done <"$E2E_TMP/files"
[ ${#left[@]} -eq 0 ] || fail "left after the purge: ${left[*]}"
echo "purged: none of the package's $(wc -l <"$E2E_TMP/files") files and folders is left"
