#!/usr/bin/env bash
# Builds the libraries the Windows game needs from Debian's own source packages, with Debian's mingw-w64.
# Usage: tools/windows/thirdparty.sh CACHE
# Fetches the versions pinned below with `apt-get source` into CACHE/sources,
# checks every file against tools/windows/sources.sha256, and cross-builds
# zlib and libpng (static) and SDL 1.2 (SDL.dll) into CACHE/prefix-KEY, KEY
# being a hash of this script and the hash list: a second run with the same
# pins finds the prefix made and does nothing. Prints the prefix's path last.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$(mkdir -p "$1" && cd "$1" && pwd)

# The versions, as Debian 12 ships them (the source line of each).
pins=(libsdl1.2=1.2.15+dfsg2-8 libpng1.6=1.6.39-2+deb12u5 zlib=1:1.2.13.dfsg-1)
host=x86_64-w64-mingw32

key=$(cat "$here/thirdparty.sh" "$here/sources.sha256" | sha256sum | cut -c1-16)
prefix=$cache/prefix-$key
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi

# ---- The sources, fetched once and checked every time ----
mkdir -p "$cache/sources"
(
  cd "$cache/sources"
  if ! sha256sum --quiet -c "$here/sources.sha256" >/dev/null 2>&1; then
    for pin in "${pins[@]}"; do
      apt-get source -qq --download-only "$pin" >&2
    done
  fi
  sha256sum --quiet -c "$here/sources.sha256" >&2
)

# Reproducible output: no timestamps in the DLLs, no build folder in the debug strings.
# The libraries outlive many commits, so their date is fixed, not the commit's:
# the linker writes it into SDL.dll.
export SOURCE_DATE_EPOCH=1700000000
work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
flags="-O2 -ffile-prefix-map=$work=. -ffile-prefix-map=$cache=."
export CFLAGS="$flags" LDFLAGS="-Wl,--no-insert-timestamp"
jobs=${ZARVELL2_JOBS:-2}

# Unpacks a Debian source package from its .dsc, with Debian's patches applied.
unpack() {
  (cd "$work" && dpkg-source -q --no-check -x "$cache/sources/$1" "$2" >&2)
}

# ---- zlib, static ----
unpack zlib_1.2.13.dfsg-1.dsc zlib
(
  cd "$work/zlib"
  # Debian's zlib source leaves out the Windows makefiles: the library is its C files.
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    $host-gcc $flags -c $c.c -o $c.o
  done
  $host-ar rcD libz.a adler32.o compress.o crc32.o deflate.o gzclose.o gzlib.o gzread.o gzwrite.o infback.o \
    inffast.o inflate.o inftrees.o trees.o uncompr.o zutil.o
  mkdir -p "$prefix/lib" "$prefix/include"
  cp libz.a "$prefix/lib/"
  cp zlib.h zconf.h "$prefix/include/"
)

# ---- libpng, static, on that zlib ----
unpack libpng1.6_1.6.39-2+deb12u5.dsc libpng
(
  cd "$work/libpng"
  ./configure -q --host=$host --prefix="$prefix" --disable-shared --enable-static \
    CPPFLAGS="-I$prefix/include" LDFLAGS="$LDFLAGS -L$prefix/lib" >&2
  make -s -j"$jobs" >&2
  make -s install >&2
)

# ---- SDL 1.2 (SDL.dll): the Windows video, sound and joystick drivers ----
unpack libsdl1.2_1.2.15+dfsg2-8.dsc sdl
(
  cd "$work/sdl"
  # The game starts SDL itself (its own entry point), so SDLmain is not used.
  ./configure -q --host=$host --prefix="$prefix" --enable-shared --disable-static \
    --disable-rpath --disable-stdio-redirect >&2
  make -s -j"$jobs" >&2
  make -s install >&2
  ${host}-strip --strip-unneeded "$prefix/bin/SDL.dll"
)

# The licence of every library that goes into the zip.
mkdir -p "$prefix/licences"
cp "$work/zlib/LICENSE" "$prefix/licences/zlib.txt"
cp "$work/libpng/LICENSE" "$prefix/licences/libpng.txt"
cp "$work/sdl/COPYING" "$prefix/licences/SDL.txt"
rm -rf "$work"
touch "$prefix/.done"
echo "$prefix"
