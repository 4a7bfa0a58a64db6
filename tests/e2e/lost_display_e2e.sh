#!/usr/bin/env bash
# End to end: the X server goes away under the game, on the title and in level
# play. The game must end by itself, with status 1 (not killed by a signal),
# and say in one line on standard error that the display was lost. How long
# it took is printed, not bounded: on a busy machine a second or two more
# says nothing of the game; one that hangs or spins is still running 20 s on. The
# session's recording is removed: nothing of the game's is left in its session
# folder or in the temporary folder.
# Usage: lost_display_e2e.sh <zarvell2 binary>, run from the folder that holds data/.
source "$(dirname "$0")/lib.sh"
game=$(realpath "$1")
LOST="The display went away (the connection to the X server broke). The game ends."
export TMPDIR=$E2E_TMP/tmp
mkdir -p "$TMPDIR"

# Kills the X server as a crash would and checks how the game ends; $1 says where it was.
lose_display() {
  # The session is being recorded, in one folder or the other.
  [ -n "$(find "$XDG_STATE_HOME" "$TMPDIR" -name '*.demo.part' 2>/dev/null)" ] || fail "$1: no recording of the session"
  # What was said before, such as the audio driver's notice of itself, which
  # differs from one SDL runtime to another, is not the game's answer.
  local said_before=$(wc -c <"$E2E_TMP/stderr")
  { kill -KILL "$XVFB_PID"; wait "$XVFB_PID"; } 2>/dev/null
  local killed=$(date +%s%N) status=0
  XVFB_PID=""
  # A game that hangs or spins is seen as such.
  local deadline=$((SECONDS + 20))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    [ $SECONDS -le $deadline ] || fail "$1: the game still runs 20 s after its display went away"
    sleep 0.02
  done
  local ms=$((($(date +%s%N) - killed) / 1000000))
  wait "$GAME_PID" || status=$?
  GAME_PID=""
  [ "$status" -eq 1 ] || fail "$1: exit status $status, expected 1"
  # Since the display went away, nothing may be said but the one line.
  tail -c +$((said_before + 1)) "$E2E_TMP/stderr" >"$E2E_TMP/said"
  [ "$(cat "$E2E_TMP/said")" = "$LOST" ] || fail "$1: expected the one line \"$LOST\" on stderr, got: $(cat "$E2E_TMP/said")"
  local left
  left=$(find "$XDG_STATE_HOME" "$TMPDIR" -type f 2>/dev/null)
  [ -z "$left" ] || fail "$1: the game left its files behind: $left"
  echo "$1: ended $ms ms after the display went away, status 1, with the one line, nothing left behind"
}

# On the title.
start_display
start_game "$game"
wait_for_picture data/art/title.png 60
lose_display "on the title"

# In level play, walking right.
start_display
start_game "$game"
wait_for_picture data/art/title.png 60
# Return stays down until play shows: Enter is read as a state, once a frame.
xdotool keydown Return
wait_for_level_play 30
xdotool keyup Return
xdotool keydown c keydown Right
sleep 0.5
lose_display "in level play"
