#!/usr/bin/env bash
# CPU use of the real game in a virtual X display, in % of one core: on the title, then in level play.
#
# Run from the folder that holds data/, with one game binary or more, each
# measured in turn in the same run so their figures can be compared:
#   bench/cpu_use.sh build/zarvell2 [other/zarvell2 ...]
# SECONDS_EACH (default 20) sets how long each screen is measured. Level play
# is level one's start with `c` held: the player stands, the shellers walk.
set -u
SECONDS_EACH=${SECONDS_EACH:-20}
TMP=$(mktemp -d /tmp/zarvell2-cpu-XXXXXX)
XVFB=""
GAME=""
cleanup() {
  [ -n "$GAME" ] && kill -KILL "$GAME" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT

exec 9>"$TMP/display"
Xvfb -displayfd 9 -screen 0 640x480x24 -nolisten tcp >"$TMP/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 200); do [ -s "$TMP/display" ] && break; sleep 0.05; done
[ -s "$TMP/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$TMP/display")"

# CPU seconds (user + system) the process has used so far.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"
}

# % of one core the process uses over SECONDS_EACH seconds of wall time.
measure() {
  local c0 c1 t0 t1
  c0=$(cpu_seconds "$1"); t0=$(date +%s.%N)
  sleep "$SECONDS_EACH"
  c1=$(cpu_seconds "$1"); t1=$(date +%s.%N)
  echo "$c0 $c1 $t0 $t1" | awk '{ printf "%.1f", 100 * ($2 - $1) / ($4 - $3) }'
}

printf "%-40s %8s %12s\n" "game" "title %" "level play %"
for game in "$@"; do
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$game" >"$TMP/out" 2>&1 &
  GAME=$!
  timeout 30 xdotool search --sync --name "Zarvell 2" >/dev/null || { echo "$game: no window" >&2; exit 1; }
  sleep 2  # past the first frames
  title=$(measure $GAME)
  xdotool keydown c keydown Return; sleep 0.2; xdotool keyup Return
  sleep 4  # level one's card (at least 500 ms) and build, then play
  level=$(measure $GAME)
  xdotool keydown Escape; sleep 0.2; xdotool keyup Escape keyup c
  wait $GAME; GAME=""
  printf "%-40s %8s %12s\n" "$game" "$title" "$level"
done
