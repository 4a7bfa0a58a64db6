#!/usr/bin/env bash
# Installs what Zarvell 2 needs on Debian 12 and builds the game.
# Usage: ./setup.sh            build the game in build/
#        ./setup.sh --web      also build the browser version in build-web/
#        ./setup.sh --tests    also build the sanitizer build used by ./test.sh,
#                              and install what the browser test needs
#        ./setup.sh --windows  also build the Windows zip in build-windows/
#                              (docs/windows.md), and install Wine to test it
set -euo pipefail
cd "$(dirname "$0")"

# Build: compiler, cmake, SDL 1.2 (on SDL2) with SDL_image, the xcb headers (the
# watch over the window at start-up), GoogleTest with GoogleMock and Google Benchmark.
# End-to-end tests: a virtual X server, key presses and screenshots, a real
# window manager, and the pointer's image (XFixes).
# Art and music generator: Debian's Python with Pillow and numpy.
# Memory checks: valgrind.
# The Debian package (debian/, dpkg-buildpackage) and its tests: debhelper,
# lintian, the menu entry's and the AppStream metainfo's validators, and git to
# copy the source as a clean clone. Xlib for the test that closes the window;
# setxkbmap and xmodmap for the test on a French keyboard layout.
packages=(
  g++ cmake make pkg-config
  libsdl1.2-compat-dev libsdl-image1.2-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxcb1-dev
  xvfb xdotool imagemagick x11-utils openbox libxfixes-dev x11-xkb-utils x11-xserver-utils
  python3 python3-pil python3-numpy
  valgrind
  dpkg-dev debhelper lintian desktop-file-utils appstream git
)
# The browser version (web/): Debian's emscripten, stb_image to read pictures there, and the
# encoders of its music (Ogg Vorbis, and MP3 for browsers without Vorbis).
web_packages=(emscripten libstb-dev vorbis-tools lame)
# Its test: Debian's Chromium, driven from Node (puppeteer-core, from npm).
# The Windows version (tools/windows/): Debian's mingw-w64 cross-compilers,
# dpkg-dev to unpack Debian's source packages of the libraries, zip's reader
# and Wine to run it (its test unpacks the zip as a player does).
windows_packages=(mingw-w64 dpkg-dev unzip wine wine64)
case "${1:-}" in
  --web) packages+=("${web_packages[@]}") ;;
  --windows) packages+=("${windows_packages[@]}") ;;
  --tests)
    # clang: libFuzzer, for the fuzz test of the demo reader.
    # tiled: the map editor, for the test of the game's extension for it.
    packages+=("${web_packages[@]}" chromium clang tiled)
    command -v npm >/dev/null || packages+=(nodejs npm)
    ;;
esac
# For the tests alone: Debian's own checks of the package, on a minimal Debian
# made by debootstrap (autopkgtest, piuparts), and reprotest with what its
# variations need (disorderfs, faketime, every locale) and diffoscope to show
# what differs.
if [ "${1:-}" = "--tests" ]; then
  packages+=(debootstrap autopkgtest piuparts reprotest disorderfs faketime locales-all diffoscope-minimal)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
  else
    echo "These packages are missing. Install them as root, then run this script again:"
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

if [ "${1:-}" = "--tests" ]; then
  # Without the benchmarks, which no test runs: figures from a sanitized build mean nothing.
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DZARVELL2_SANITIZE=ON -DZARVELL2_BENCH=OFF >/dev/null
  cmake --build build-sanitize -j"$jobs"
fi

if [ "${1:-}" = "--web" ]; then
  web/build.sh
fi

if [ "${1:-}" = "--windows" ]; then
  # The libraries' sources come from Debian's source packages: apt needs the
  # deb-src lines beside the deb ones.
  if ! apt-get source --print-uris -qq zlib >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
      apt-get update -qq
    else
      echo "apt has no deb-src lines: add 'deb-src' beside each 'deb' in /etc/apt/sources.list(.d), then apt-get update"
      exit 1
    fi
  fi
  tools/windows/build.sh
fi

if [ "${1:-}" = "--tests" ]; then
  # The versions in web/package-lock.json, and never a browser of puppeteer's own.
  (cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
