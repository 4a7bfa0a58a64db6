#!/usr/bin/env bash
# The Debian package, built as a maintainer builds it: from a clean copy of the
# source with dpkg-buildpackage, which runs the headless test suite on the way;
# the source package and both binary packages made, Depends naming SDL 1.2
# once, lintian clean on all three. They go to <output folder>, made afresh,
# for the package tests that follow.
# Usage: package_build.sh <version the build says> <output folder>, run from the source folder.
set -u
version=$1
out=$2
here=$(dirname "$(realpath "$0")")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$out"
mkdir -p "$out/src" || fail "cannot make $out"
out=$(realpath "$out")
"$here/clean_copy.sh" "$out/src/zarvell2" || fail "could not copy the source"

changelog_version=$(cd "$out/src/zarvell2" && dpkg-parsechangelog -S Version)
[ "$changelog_version" = "$version" ] || fail "debian/changelog says $changelog_version, the build says $version"

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
(cd "$out/src/zarvell2" && dpkg-checkbuilddeps) >"$out/builddeps.log" 2>&1 || fail "build dependencies missing: $(cat "$out/builddeps.log")"
start=$SECONDS
(cd "$out/src/zarvell2" && dpkg-buildpackage -us -uc -j2) >"$out/build.log" 2>&1 ||
  { tail -n 60 "$out/build.log" >&2; fail "dpkg-buildpackage failed (the whole log: $out/build.log)"; }
# The build ran the headless suite: CTest's last words say how it went.
grep -E "tests passed|tests failed" "$out/build.log" || fail "dpkg-buildpackage ran no tests"
echo "dpkg-buildpackage -us -uc -j2: $((SECONDS - start)) s"

mv "$out/src/"*.deb "$out/src/"*.dsc "$out/src/"*.tar.* "$out/src/"*.changes "$out/src/"*.buildinfo "$out/" || fail "dpkg-buildpackage made no packages"
rm -rf "$out/src"
deb=$out/zarvell2_${version}_${arch}.deb
for f in "$deb" "$out/zarvell2-dbgsym_${version}_${arch}.deb" "$out/zarvell2_${version}.dsc" "$out/zarvell2_${version}_${arch}.changes"; do
  [ -s "$f" ] || fail "dpkg-buildpackage made no $(basename "$f")"
done
echo "built $(cd "$out" && ls ./*.deb | xargs -n1 basename | tr '\n' ' ')"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
[ "$(dpkg-deb -f "$deb" Depends | grep -o 'libsdl1\.2debian' | wc -l)" -eq 1 ] || fail "Depends names libsdl1.2debian more than once"
# Only the game, its level pack checker and what they need: no tool, benchmark or test program.
programs=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-..x/ { print $NF }')
[ "$programs" = "$(printf './usr/games/zarvell2\n./usr/games/zarvell2-check\n./usr/lib/games/zarvell2/zarvell2\n./usr/lib/games/zarvell2/zarvell2-check')" ] ||
  fail "the package holds other programs: $programs"

# lintian, pedantic, with informational tags and the overrides shown: no error,
# warning or informational tag may remain.
lintian --pedantic -I --show-overrides "$out/zarvell2_${version}_${arch}.changes" >"$out/lintian.log" 2>&1
echo "--- lintian --pedantic -I --show-overrides:"
cat "$out/lintian.log"
echo "---"
! grep -Eq '^[EWI]: ' "$out/lintian.log" || fail "lintian reports errors, warnings or infos"
