# Shared by the end-to-end tests: a virtual X display, the real game in it, keys and screenshots.
# Usage: source it, then call start_display, start_game, and the helpers below.
set -u

E2E_TMP=$(mktemp -d /tmp/zarvell2-e2e-XXXXXX)
# The game keeps the player's keys and window in a settings file, the
# personal bests with their demos, and the session's recording: the tests'
# games read and write theirs here, never those of whoever runs them.
export XDG_CONFIG_HOME=$E2E_TMP/config
export XDG_DATA_HOME=$E2E_TMP/data
export XDG_STATE_HOME=$E2E_TMP/state
XVFB_PID=""
GAME_PID=""
WM_PID=""

cleanup() {
  # GAME_PID is the timeout wrapper: end the game under it first.
  [ -n "$GAME_PID" ] && { pkill -KILL -P "$GAME_PID" 2>/dev/null; kill -KILL "$GAME_PID" 2>/dev/null; }
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$E2E_TMP"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$E2E_TMP/stderr" ] && { echo "--- game's stderr:" >&2; cat "$E2E_TMP/stderr" >&2; }
  exit 1
}

# An X server of $1 (default 640x480x24) on a free display number; sets DISPLAY.
# The server keeps its screen in a file too, which screenshots copy: far
# quicker and steadier than asking the server, so a half-second level card is
# not missed. It does not reset when its last client leaves: classic SDL 1.2
# opens the display, closes it and at once opens it again, and a resetting
# server drops that second connection now and then.
start_display() {
  exec 9>"$E2E_TMP/display"
  mkdir -p "$E2E_TMP/fb"
  Xvfb -displayfd 9 -screen 0 "${1:-640x480x24}" -fbdir "$E2E_TMP/fb" -nolisten tcp -noreset >"$E2E_TMP/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$E2E_TMP/display" ] && break
    sleep 0.05
  done
  [ -s "$E2E_TMP/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
}

# A real window manager on the display, as players have: openbox, with a
# home of its own. Waits until it manages windows: openbox runs its --startup
# command only then. Naming itself on the root window comes earlier, while it
# is still setting up, and a window mapped in between can be lost.
start_window_manager() {
  mkdir -p "$E2E_TMP/home"
  rm -f "$E2E_TMP/wm-ready"
  HOME=$E2E_TMP/home openbox --sm-disable --startup "touch $E2E_TMP/wm-ready" >"$E2E_TMP/openbox.log" 2>&1 &
  WM_PID=$!
  local deadline=$((SECONDS + 60))
  until [ -e "$E2E_TMP/wm-ready" ]; do
    [ $SECONDS -le $deadline ] || fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
    kill -0 "$WM_PID" 2>/dev/null || fail "openbox ended: $(cat "$E2E_TMP/openbox.log")"
    sleep 0.1
  done
}

# Waits up to 30 s for the game's window; sets $window, $x, $y, $width, $height.
wait_for_window() {
  local deadline=$((SECONDS + 30)) info
  window=""
  while [ -z "$window" ]; do
    [ $SECONDS -le $deadline ] || fail "no window named Zarvell 2 appeared"
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before it opened its window"
    # A shown one first: SDL may replace its first window while it sets the mode.
    window=$( (xdotool search --onlyvisible --name '^Zarvell 2$'; xdotool search --name '^Zarvell 2$') 2>/dev/null | head -n1)
    [ -n "$window" ] || sleep 0.1
  done
  info=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  width=$(awk '/Width:/ { print $2 }' <<<"$info")
  height=$(awk '/Height:/ { print $2 }' <<<"$info")
}

# Starts the game binary ($1) in the current folder, with the options that
# follow, on the virtual display, with its sound captured to a file instead of a sound card;
# it is ended after GAME_TIMEOUT seconds (120 unless the test sets more).
# In a sanitizer build, leak checking is off here: the X11 and GL libraries that
# SDL loads and unloads leave a few hundred bytes behind, in modules already gone
# by the time of the report, so they cannot be told apart by name. The headless
# tests check the game's own memory; memory errors are still caught here.
start_game() {
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw" \
    timeout -k 5 "${GAME_TIMEOUT:-120}" "$@" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
  GAME_PID=$!
}

# Screenshot of the whole display into $1 (a PNG).
shot() {
  cp "$E2E_TMP/fb/Xvfb_screen0" "$E2E_TMP/shot.xwd" && convert "xwd:$E2E_TMP/shot.xwd" "$1" ||
    fail "screenshot failed"
}

# Root-mean-square difference of two pictures, 0 (same) to 1; $3 crops both (e.g. 640x60+0+0).
difference() {
  local a=$1 b=$2
  if [ $# -ge 3 ]; then
    convert "$1" -crop "$3" +repage "$E2E_TMP/a.png"
    convert "$2" -crop "$3" +repage "$E2E_TMP/b.png"
    a=$E2E_TMP/a.png b=$E2E_TMP/b.png
  fi
  compare -metric RMSE "$a" "$b" null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/'
}

# Copies the screen every 10 ms or so for $1 seconds, into $E2E_TMP/burst-N.xwd.
burst() {
  rm -f "$E2E_TMP"/burst-*
  local deadline=$((SECONDS + $1)) n=0
  while [ $SECONDS -lt $deadline ]; do
    n=$((n + 1))
    cp "$E2E_TMP/fb/Xvfb_screen0" "$E2E_TMP/burst-$(printf %04d $n).xwd"
    sleep 0.01
  done
}

# True when one of the burst's copies looks like picture $1 (looked at in
# order, each different copy once).
burst_showed() {
  local f sum last=""
  for f in "$E2E_TMP"/burst-*.xwd; do
    sum=$(cksum <"$f")
    [ "$sum" = "$last" ] && continue
    last=$sum
    convert "xwd:$f" "$E2E_TMP/burst.png"
    less_than "$(difference "$E2E_TMP/burst.png" "$1")" 0.02 && return 0
  done
  return 1
}

# True when $1 < $2 (decimal numbers).
less_than() {
  awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'
}

# Waits up to $2 seconds for the screen to look like picture $1 (difference below 0.02).
wait_for_picture() {
  local deadline=$((SECONDS + $2)) d=1
  while [ $SECONDS -le $deadline ]; do
    shot "$E2E_TMP/wait.png"
    d=$(difference "$E2E_TMP/wait.png" "$1")
    less_than "$d" 0.02 && return 0
    sleep 0.2
  done
  cp "$E2E_TMP/wait.png" "${TMPDIR:-/tmp}/zarvell2-e2e-last-shot.png" 2>/dev/null
  fail "the screen never showed $1 (last difference $d; last shot kept in ${TMPDIR:-/tmp}/zarvell2-e2e-last-shot.png)"
}

# Waits up to $1 seconds for level play: the card of level one gone, the sky at the top.
wait_for_level_play() {
  local deadline=$((SECONDS + $1)) d
  while :; do
    shot "$E2E_TMP/start.png"
    d=$(difference "$E2E_TMP/start.png" data/art/lvl1.png)
    less_than 0.05 "$d" && less_than "$(difference "$E2E_TMP/start.png" data/art/sky-right_all-1.png 400x40+240+0)" 0.05 &&
      return 0
    [ $SECONDS -le $deadline ] || fail "level one's play never showed"
    sleep 0.2
  done
}

# Holds key $1 down for $2 seconds.
hold_key() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# Waits up to $3 seconds (default 15) for the game to end by itself; fails
# unless the exit status is $1 and nothing aborted or was reported ($2 says after what).
wait_for_end() {
  local deadline=$((SECONDS + ${3:-15})) status=0
  while kill -0 "$GAME_PID" 2>/dev/null && pgrep -P "$GAME_PID" >/dev/null; do
    [ $SECONDS -le $deadline ] || fail "$2: the game did not end"
    sleep 0.1
  done
  wait "$GAME_PID" || status=$?
  GAME_PID=""
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, expected $1"
  ! grep -Eq "Sanitizer|runtime error|Aborted|core dumped" "$E2E_TMP/stderr" || fail "$2: the game reported a fault"
}

# Holds Escape until the game ends (at most $2 seconds): the game reads Escape
# only at the end of a frame, and a level card holds its frame for up to 2 s.
# Fails unless the exit status is $1 and nothing aborted or was reported.
quit_with_escape() {
  xdotool keydown Escape
  wait_for_end "$1" "Escape held" "${2:-15}"
  xdotool keyup Escape
}
