#!/usr/bin/env bash
# Unpacks classic SDL 1.2.15 (Debian's libsdl1.2debian, with the libcaca0 and
# libslang2 it needs) into folder $1, without installing it, and prints the
# folder of its libraries, to put first on LD_LIBRARY_PATH. The game and its
# tests then run on it instead of sdl12-compat. Kept between runs: a second
# call only prints the folder.
set -euo pipefail
root=$(realpath -m "$1")
libs=$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
if [ ! -e "$libs/libSDL-1.2.so.0" ]; then
  mkdir -p "$root/debs"
  cd "$root/debs"
  packages=(libsdl1.2debian libcaca0 libslang2)
  # apt's own download user cannot write into a folder of ours: download as us.
  if ! apt-get download -q -o APT::Sandbox::User="$(id -un)" "${packages[@]}" >download.log 2>&1; then
    # An old or empty package list: refresh it where we may.
    [ "$(id -u)" -eq 0 ] && apt-get update -qq >>download.log 2>&1
    apt-get download -q -o APT::Sandbox::User="$(id -un)" "${packages[@]}" >>download.log 2>&1 ||
      { cat download.log >&2; echo "could not download ${packages[*]}" >&2; exit 1; }
  fi
  for deb in ./*.deb; do
    dpkg-deb -x "$deb" "$root"
  done
  [ -e "$libs/libSDL-1.2.so.0" ] || { echo "no libSDL-1.2.so.0 in $libs" >&2; exit 1; }
fi
echo "$libs"
