#!/usr/bin/env bash
# Builds the Windows game, zarvell2-VERSION-windows-x64.zip, with Debian's mingw-w64, the same bytes every time.
# Usage: tools/windows/build.sh [OUT]   (OUT: build-windows by default)
# The libraries come from tools/windows/thirdparty.sh (built once, kept in
# OUT/cache by the hash of their pins); the game is built afresh in OUT/game,
# gathered in OUT/zarvell2-VERSION-windows-x64/ and zipped beside it.
# Prints the zip's path last, and the time each part took on standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)
host=x86_64-w64-mingw32
jobs=${ZARVELL2_JOBS:-2}
# The commit's own time, so that a second build of it gives the same bytes.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 1700000000)}

start=$SECONDS
prefix=$(ZARVELL2_JOBS=$jobs nice "$root/tools/windows/thirdparty.sh" "$out/cache" | tail -n 1)
echo "windows: libraries ready in $((SECONDS - start)) s ($prefix)" >&2

start=$SECONDS
version=$(sed -n 's/^project(zarvell2 VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
game=$out/game
rm -rf "$game"
# No folder of this machine's in the programs: the sources are named from the top of the tree.
map="-ffile-prefix-map=$root/= -ffile-prefix-map=$game/="
cmake -S "$root" -B "$game" -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/toolchain.cmake" \
  -DZARVELL2_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DZARVELL2_TESTS=OFF -DZARVELL2_TOOLS=OFF -DZARVELL2_CHECK=ON \
  -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" >/dev/null
nice cmake --build "$game" -j"$jobs" --target zarvell2 zarvell2-check >&2
echo "windows: game built in $((SECONDS - start)) s" >&2

# ---- The folder a player unpacks ----
name=zarvell2-$version-windows-x64
stage=$out/$name
rm -rf "$stage"
mkdir -p "$stage/licences"
$host-strip -o "$stage/zarvell2.exe" "$game/zarvell2.exe"
$host-strip -o "$stage/zarvell2-check.exe" "$game/zarvell2-check.exe"
cp "$prefix/bin/SDL.dll" "$stage/"
cp -r "$root/data" "$stage/data"
mkdir -p "$stage/examples"
cp -r "$root/examples/first-steps" "$stage/examples/"
sed "s/@VERSION@/$version/" "$root/tools/windows/README-windows.txt" | sed 's/$/\r/' >"$stage/README-windows.txt"
cp "$root/LICENSE" "$stage/licences/zarvell2.txt"
cp "$prefix/licences/"*.txt "$stage/licences/"
# The C and C++ runtimes and winpthreads are linked into the programs.
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"

# Only system DLLs and the ones beside it: anything else would fail on a player's machine.
for exe in "$stage"/*.exe; do
  for dll in $($host-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p'); do
    case "${dll,,}" in
      sdl.dll | kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | shell32.dll | advapi32.dll | winmm.dll) ;;
      *) echo "windows: $exe needs $dll, which the zip lacks" >&2 && exit 1 ;;
    esac
  done
done

zip=$out/$name.zip
/usr/bin/python3 "$root/tools/windows/make_zip.py" "$zip" "$out" "$name"
echo "windows: $(stat -c %s "$zip") bytes, sha256 $(sha256sum "$zip" | cut -c1-64)" >&2
echo "$zip"
