#!/usr/bin/env bash
# Installs the game into a temporary prefix with `cmake --install`, laid out as a Debian game,
# and starts the installed launcher headless from another folder: it finds every picture and the music.
# Usage: install_test.sh <build folder> <key schedule preload> <version>, run from the source folder.
set -u
build=$(realpath "$1")
preload=$(realpath "$2")
version=$3
source_data=$(realpath data)
tmp=$(mktemp -d /tmp/zarvell2-install-XXXXXX)
GAME_PID=""
cleanup() {
  [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
# The game's own files (bests, the session's recording) go here, not into the home of whoever runs the tests.
export XDG_DATA_HOME=$tmp/data XDG_STATE_HOME=$tmp/state

fail() {
  echo "FAIL: $*" >&2
  for f in "$tmp"/*.log "$tmp"/elsewhere/*.err; do
    [ -f "$f" ] && { echo "--- $f:" >&2; cat "$f" >&2; }
  done
  exit 1
}

# Runs the installed launcher $1 from $tmp/elsewhere for $2 seconds with the
# keys $3 (none if empty), then ends it with SIGTERM if it still runs.
# Sets $status; the game's output goes to $tmp/elsewhere/run.out and run.err.
run_installed() {
  local launcher=$1 seconds=$2 keys=$3
  mkdir -p "$tmp/elsewhere"
  cd "$tmp/elsewhere" || fail "no folder to run from"
  if [ -n "$keys" ]; then
    LD_PRELOAD="$preload" ZARVELL2_KEYS="$keys" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
      "$launcher" >run.out 2>run.err &
  else
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$launcher" >run.out 2>run.err &
  fi
  GAME_PID=$!
  local deadline=$((SECONDS + seconds))
  while kill -0 "$GAME_PID" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  kill -TERM "$GAME_PID" 2>/dev/null
  status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=""
  cd - >/dev/null || true
  ! grep -Eq "Image not found|Couldn't" "$tmp/elsewhere/run.err" || fail "the installed game misses its files: $(grep -E "Image not found|Couldn't" "$tmp/elsewhere/run.err" | sort | uniq -c | head -5)"
  ! grep -Eq "Sanitizer|runtime error" "$tmp/elsewhere/run.err" || fail "the installed game reported a fault"
  [ -z "$(ls "$tmp/elsewhere" | grep -v '^run\.')" ] || fail "the game wrote into the folder it was started from: $(ls "$tmp/elsewhere")"
}

# The Tiled extension installed under prefix $1, enabled as docs/level-format.md
# says, opens a level kept far from the game's data with the installed
# pictures, and what it saves is read by the installed zarvell2-check.
check_tiled_extension() {
  local prefix=$1 home=$tmp/tiled-home
  [ -s "$prefix/share/games/zarvell2/tiled/zarvell2.js" ] || fail "the Tiled extension is not installed"
  command -v tiled >/dev/null || fail "tiled is missing: ./setup.sh --tests installs it"
  rm -rf "$home" "$tmp/mine"
  mkdir -p "$home/.config/tiled/extensions" "$tmp/mine" && mkdir -m 700 "$home/run"
  ln -s "$prefix/share/games/zarvell2/tiled" "$home/.config/tiled/extensions/zarvell2"
  cp "$prefix/share/games/zarvell2/examples/first-steps/"{meadow.level,plank.png} "$tmp/mine/"
  local tiled=(env "HOME=$home" "XDG_CONFIG_HOME=$home/.config" "XDG_RUNTIME_DIR=$home/run" QT_QPA_PLATFORM=offscreen tiled)
  "${tiled[@]}" --export-map tmx "$tmp/mine/meadow.level" "$tmp/mine/meadow.tmx" >"$tmp/tiled.log" 2>&1 ||
    fail "the installed Tiled extension did not open a level (see tiled.log)"
  local ground
  ground=$(grep -o 'source="[^"]*/lvl1_g1\.png"' "$tmp/mine/meadow.tmx" | head -n1 | sed 's/^source="//; s/"$//')
  [ -n "$ground" ] && [ "$(realpath "$tmp/mine/$ground")" = "$(realpath "$prefix/share/games/zarvell2/data/art/lvl1_g1.png")" ] ||
    fail "the level opened in Tiled does not show the installed pictures (the ground is \"$ground\")"
  "${tiled[@]}" --export-map zarvell2 "$tmp/mine/meadow.tmx" "$tmp/mine/saved.level" >"$tmp/tiled.log" 2>&1 ||
    fail "the installed Tiled extension did not save the level (see tiled.log)"
  (cd "$tmp" && SDL_VIDEODRIVER=dummy "$prefix/games/zarvell2-check" --seeds 1 "$tmp/mine/saved.level" >"$tmp/check.log" 2>&1) ||
    fail "the installed zarvell2-check did not pass the level saved in Tiled: $(tail -n3 "$tmp/check.log")"
}

# Checks the tree under prefix $1 and runs its launcher twice.
check_installed() {
  local prefix=$1
  for f in games/zarvell2 lib/games/zarvell2/zarvell2 games/zarvell2-check lib/games/zarvell2/zarvell2-check; do
    [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
  done
  # The level pack checker, from another folder, on the installed example pack.
  (cd "$tmp" && SDL_VIDEODRIVER=dummy "$prefix/games/zarvell2-check" --seeds 1 \
    "$prefix/share/games/zarvell2/examples/first-steps" >"$tmp/check.log" 2>&1) ||
    fail "the installed zarvell2-check did not pass the example pack: $(tail -n3 "$tmp/check.log")"
  for f in share/applications/zarvell2.desktop share/icons/hicolor/{64x64,128x128,256x256}/apps/zarvell2.png \
           share/man/man6/zarvell2.6 share/man/man6/zarvell2-check.6 share/metainfo/org.example.zarvell2.metainfo.xml \
           share/games/zarvell2/examples/first-steps/pack.txt share/games/zarvell2/examples/first-steps/plank.png; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
  done
  check_tiled_extension "$prefix"
  diff <(cd "$source_data" && find . -type f | sort) <(cd "$prefix/share/games/zarvell2/data" && find . -type f | sort) \
    >"$tmp/data-diff.log" || fail "share/games/zarvell2/data differs from data/ (see data-diff.log)"
  grep -qx "Exec=zarvell2" "$prefix/share/applications/zarvell2.desktop" || fail "the menu entry does not start zarvell2"
  grep -qx "Icon=zarvell2" "$prefix/share/applications/zarvell2.desktop" || fail "the menu entry names no icon"
  # The class the game gives its window (desktop_e2e reads it off the window).
  grep -qx "StartupWMClass=zarvell2" "$prefix/share/applications/zarvell2.desktop" || fail "the menu entry names no window class"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/zarvell2.desktop" >"$tmp/desktop.log" 2>&1 \
      || fail "the menu entry is not valid (see desktop.log)"
  fi
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.example.zarvell2.metainfo.xml" >"$tmp/appstream.log" 2>&1 \
      || fail "the AppStream metainfo is not valid (see appstream.log)"
  fi

  # Options pass through the launcher.
  "$prefix/games/zarvell2" --version >"$tmp/version.log" 2>&1 || fail "the launcher's --version failed"
  grep -qx "zarvell2 $version" "$tmp/version.log" || fail "the launcher's --version says $(cat "$tmp/version.log")"

  # The title, from a folder without data/, until SIGTERM (the game leaves SIGTERM to the system).
  run_installed "$prefix/games/zarvell2" 2 ""
  [ "$status" -eq 143 ] || fail "the installed game ended on its own or badly (status $status) before SIGTERM"
  # Enter: level one's card, its build and the music, then a short walk and Escape.
  run_installed "$prefix/games/zarvell2" 60 "40:return 44:- 46:right+c 120:escape"
  [ "$status" -eq 1 ] || fail "the installed game did not end with status 1 on Escape (status $status)"

  # A demo named by a relative path is the player's file, in the folder the
  # command was typed in, though the game reads its data from elsewhere.
  mkdir -p "$tmp/runs"
  (cd "$tmp/runs" && LD_PRELOAD="$preload" ZARVELL2_KEYS="40:return 44:- 46:right 90:escape" SDL_VIDEODRIVER=dummy \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null timeout -k 5 120 "$prefix/games/zarvell2" --record my-run.demo \
    >"$tmp/record.log" 2>&1)
  status=$?
  [ "$status" -eq 1 ] || fail "recording through the launcher ended with status $status (see record.log)"
  [ -s "$tmp/runs/my-run.demo" ] || fail "--record my-run.demo did not write the player's my-run.demo (see record.log)"
  (cd "$tmp/runs" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    timeout -k 5 120 "$prefix/games/zarvell2" --play my-run.demo --fast >"$tmp/play.log" 2>&1)
  status=$?
  [ "$status" -eq 0 ] || fail "--play my-run.demo through the launcher ended with status $status (see play.log)"
  grep -q "my-run.demo played: level 1" "$tmp/play.log" || fail "the replay did not say where it ended (see play.log)"
  rm -rf "$tmp/runs"
}

# Two prefixes: the usual one for a program built by hand, and one at some depth
# with a space in it, since the launcher finds the rest from where it is.
for prefix in "$tmp/usr/local" "$tmp/some where/deep/prefix"; do
  cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || fail "cmake --install --prefix $prefix failed"
  check_installed "$prefix"
done
echo "cmake --install: every file in place under two prefixes; the Tiled extension opened and saved a level with the installed pictures; the launcher found the title, level one and the music from another folder, and recorded and played a demo named by a relative path there"
