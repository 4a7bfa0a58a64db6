#!/usr/bin/env bash
# End to end: the Tiled map editor with the game's extension, on a virtual display under openbox: a level
# opened in it is checked with zarvell2-check and played in the game from Tiled's own key strokes.
# Usage: tiled_e2e.sh <folder of zarvell2 and zarvell2-check>, run from the source folder.
source "$(dirname "$0")/lib.sh"
# The game and the checker are started by Tiled, not by start_game: in a
# sanitizer build, what SDL itself keeps until exit is not theirs (see
# lib.sh), and a leak report would turn the check's status 0 into 1.
# Memory errors are still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
build=$(realpath "$1")
command -v tiled >/dev/null || fail "tiled is missing: ./setup.sh --tests installs it"

# Tiled's home: the extension enabled as docs/level-format.md says, nothing else.
home=$E2E_TMP/tiled-home
mkdir -p "$home/.config/tiled/extensions" && mkdir -m 700 "$home/run"
ln -s "$PWD/tools/tiled" "$home/.config/tiled/extensions/zarvell2"

# The levels, away from the game's data: the example's first level, and the
# same with an end that no platform reaches (a level the game refuses).
mkdir -p "$E2E_TMP/levels"
cp examples/first-steps/meadow.level examples/first-steps/plank.png "$E2E_TMP/levels/"
sed 's/^end .*/end 90000/' examples/first-steps/meadow.level >"$E2E_TMP/levels/noend.level"
grep -q '^end 90000$' "$E2E_TMP/levels/noend.level" || fail "the end was not moved"

TILED_PID=""
stop_tiled() {
  [ -n "$TILED_PID" ] || return 0
  # The game or the check Tiled started, if one still runs, ends with it.
  pkill -KILL -P "$TILED_PID" 2>/dev/null
  kill -KILL "$TILED_PID" 2>/dev/null
  wait "$TILED_PID" 2>/dev/null
  TILED_PID=""
}
trap 'stop_tiled; cleanup' EXIT

start_display 1280x800x24
start_window_manager

# Opens level $1 in a Tiled of its own and waits for its window ($tiled_window; Tiled's
# WM_NAME, which xdotool matches, is the file alone).
open_in_tiled() {
  stop_tiled
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run ZARVELL2_PROGRAM_DIR=$build \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw" \
    tiled --new-instance "$E2E_TMP/levels/$1" >"$E2E_TMP/tiled.out" 2>&1 &
  TILED_PID=$!
  tiled_window=$(wait_for_title "^$1\$" 60) || exit 1
}

# Waits up to $2 seconds for a shown window whose title matches $1; prints its id.
wait_for_title() {
  local deadline=$((SECONDS + $2)) found=""
  while [ -z "$found" ]; do
    [ $SECONDS -le $deadline ] || fail "no window titled $1 appeared; there are: $(titles)"
    kill -0 "$TILED_PID" 2>/dev/null || fail "Tiled ended: $(cat "$E2E_TMP/tiled.out")"
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$found" ] || sleep 0.1
  done
  echo "$found"
}

titles() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do printf '"%s" ' "$(xdotool getwindowname "$w")"; done
}

# Presses key $1 in Tiled's window.
press() {
  xdotool windowactivate --sync "$tiled_window" 2>/dev/null || xdotool windowfocus --sync "$tiled_window"
  xdotool key --clearmodifiers "$1"
}

# Tiled's Check action on each level: the dialog names the check's status
# (0 every level finished, 2 the level does not read).
while read -r level title; do
  open_in_tiled "$level"
  press ctrl+alt+k
  wait_for_title "$title" 300 >/dev/null
done <<'EOF'
meadow.level ^zarvell2-check meadow.level: status 0
noend.level ^zarvell2-check noend.level: status 2
EOF

# Play on a level the game refuses: the game's own lines in a dialog.
open_in_tiled noend.level
press ctrl+alt+p
wait_for_title '^Zarvell 2 did not play noend.level \(status 2\)' 120 >/dev/null

# Play on the example's level: the game's window opens; the game ended, Tiled answers again.
open_in_tiled meadow.level
press ctrl+alt+p
wait_for_title '^Zarvell 2$' 120 >/dev/null
# The game starts in full screen, which ignores a request to close: Escape
# ends it. SDL may replace its first window while it sets the mode, and a key
# that comes before the game reads its keys is lost: the game's window of the
# moment gets Escape again until the game, Tiled's child, has ended.
deadline=$((SECONDS + 60))
while pgrep -P "$TILED_PID" >/dev/null; do
  [ $SECONDS -le $deadline ] || fail "the game did not end on Escape"
  game_window=$(xdotool search --onlyvisible --name '^Zarvell 2$' 2>/dev/null | head -n1)
  [ -z "$game_window" ] || xdotool windowactivate --sync "$game_window" key Escape 2>/dev/null
  sleep 0.2
done
press ctrl+alt+k
wait_for_title '^zarvell2-check meadow.level: status 0' 300 >/dev/null
! xdotool search --onlyvisible --name '^Zarvell 2 did not play' >/dev/null 2>&1 ||
  fail "quitting the game was taken for a failure to play"

echo "Tiled: Check said status 0 and 2 for a good and a refused level; Play showed the game's refusal, and played the example level until Escape"
