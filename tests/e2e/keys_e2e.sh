#!/usr/bin/env bash
# End to end on a desktop (openbox), keys from xdotool: the player's own keys and window, kept.
#   keys     without a settings file, the arrows play and nothing is written;
#            the set-up screen from the title (F1): jump given to the key
#            `space`, walk right to the key `d`; in play d walks and space
#            jumps, Right and Up no longer do; started again, the keys held.
#   french   the same on a French (AZERTY) keyboard layout: the keys are
#            taken as that layout names them (the key in the place of the
#            US w is z, the one of the US a is q).
#   window   full screen, Alt+Enter to a window, Escape; started again, the
#            game opens in a window of the same size.
# Usage: keys_e2e.sh <case> <zarvell2 binary>, run from the folder that holds data/.
source "$(dirname "$0")/lib.sh"
case=$1
game=$(realpath "$2")
PATIENCE=60
GAME_TIMEOUT=300
conf=$XDG_CONFIG_HOME/zarvell2/settings.conf

# Waits for the title: its logo at the top (the panel below may show other keys).
wait_for_title() {
  local deadline=$((SECONDS + PATIENCE)) d=1
  while :; do
    shot "$E2E_TMP/title.png"
    d=$(difference "$E2E_TMP/title.png" data/art/title.png 640x110+0+0)
    less_than "$d" 0.02 && return 0
    [ $SECONDS -le $deadline ] || fail "the title never showed (difference $d)"
    sleep 0.2
  done
}

# Waits for the game to draw: the screen, scaled or not, no longer black
# (classic SDL 1.2 shows its 640x480 in the middle of a black screen).
wait_for_drawing() {
  local deadline=$((SECONDS + PATIENCE))
  until shot "$E2E_TMP/drawn.png" && less_than 0.03 "$(convert "$E2E_TMP/drawn.png" -format '%[fx:mean]' info:)"; do
    [ $SECONDS -le $deadline ] || fail "the game never drew its title"
    sleep 0.2
  done
}

# Waits for the settings file to hold line $1.
wait_for_setting() {
  local deadline=$((SECONDS + PATIENCE))
  until [ -f "$conf" ] && grep -qxF "$1" "$conf"; do
    [ $SECONDS -le $deadline ] || fail "the settings file never said '$1': $(cat "$conf" 2>/dev/null)"
    sleep 0.1
  done
}

# One tap of a key (an xdotool key name, or --keycode N), then a moment for the game's frame.
tap() {
  xdotool key "$@"
  sleep 0.15
}

# Holds key(s) $2... for $1 seconds, and tells whether the level scrolled meanwhile.
scrolls_while_held() {
  local time=$1
  shift
  shot "$E2E_TMP/before.png"
  xdotool keydown "$@"
  sleep "$time"
  shot "$E2E_TMP/after.png"
  xdotool keyup "$@"
  # A scroll of a second and a half changes some 20000 of these pixels (the sky
  # stays); a sheller walking, some 2500.
  convert "$E2E_TMP/before.png" -crop 640x400+0+80 +repage "$E2E_TMP/a.png"
  convert "$E2E_TMP/after.png" -crop 640x400+0+80 +repage "$E2E_TMP/b.png"
  local moved
  moved=$(compare -metric AE "$E2E_TMP/a.png" "$E2E_TMP/b.png" null: 2>&1 | sed -E 's/ .*//')
  echo "pixels changed with $* held: $moved of 256000" >&2
  [ "$moved" -gt 10000 ]
}

# Holds key(s) $@ and tells whether the player left the ground: a copy of the
# screen differs from the one before in the column above the player's head at
# the start of level one (x 150, the head at y 357). A key that jumps shows it
# within PATIENCE seconds, however slow the machine; one that does not is held
# for $JUMP_LOOK seconds (two jumps' worth at the game's pace) and shows nothing.
JUMP_LOOK=2
jumps_while_held() {
  local limit=$1
  shift
  sleep 0.5
  shot "$E2E_TMP/standing.png"
  xdotool keydown "$@"
  local deadline=$((SECONDS + limit)) most=0 d f jumped=1
  while [ $SECONDS -lt $deadline ] && [ $jumped -ne 0 ]; do
    burst 1
    for f in "$E2E_TMP"/burst-*.xwd; do
      convert "xwd:$f" "$E2E_TMP/burst.png"
      d=$(difference "$E2E_TMP/standing.png" "$E2E_TMP/burst.png" 50x150+141+205)
      less_than "$most" "$d" && most=$d
      less_than 0.1 "$most" && { jumped=0; break; }
    done
  done
  xdotool keyup "$@"
  echo "player column difference with $* held: at most $most" >&2
  return $jumped
}

# The set-up screen: shows, then (from its first line, walk left) jump and
# walk right given the keys $1 and $2 (xdotool names or --keycode N), then back.
set_keys() {
  local jump=$1 right=$2 jumpName=$3 rightName=$4
  tap F1
  local deadline=$((SECONDS + PATIENCE)) d=0
  until less_than 0.05 "$d"; do
    [ $SECONDS -le $deadline ] || fail "F1 did not open the key set-up"
    shot "$E2E_TMP/setup.png"
    d=$(difference "$E2E_TMP/setup.png" data/art/title.png 640x110+0+0)
  done
  tap Down; tap Down; tap Return; tap $jump
  wait_for_setting "jump = $jumpName"
  tap Up; tap Return; tap $right
  wait_for_setting "walk_right = $rightName"
  shot "$E2E_TMP/setup.png"
  [ -n "${ZARVELL2_KEYS_SHOT:-}" ] && cp "$E2E_TMP/setup.png" "$ZARVELL2_KEYS_SHOT"
  for _ in $(seq 10); do tap Down; done
  tap Return
  wait_for_title
}

play_with_keys() {
  local jump=$1 right=$2
  # One tap of Enter, the moment the title is back from the set-up screen,
  # starts: a press that went down and up between two frames counts.
  xdotool key Return
  wait_for_level_play $PATIENCE
  # The jumps first, where the player stands at the start, the column above
  # its head clear of shellers.
  jumps_while_held $JUMP_LOOK Up && fail "Up still jumps"
  jumps_while_held $PATIENCE $jump || fail "$jump did not jump"
  scrolls_while_held 1.5 Right && fail "Right still walks right"
  scrolls_while_held 1.5 $right || fail "$right did not walk right"
  return 0
}

case $case in
keys|french)
  start_display
  start_window_manager
  if [ "$case" = french ]; then
    setxkbmap fr || fail "setxkbmap fr failed"
    # xdotool presses the key that the layout names so: z and q sit where a
    # US keyboard has w and a, and the game must name them z and q, as the
    # layout does, not by their place.
    [ "$(xmodmap -pke | awk '$2 == 25 { print $4 }')" = z ] || fail "the layout is not French: $(xmodmap -pke | grep 'keycode  25')"
    jump=z right=q jumpName=z rightName=q
  else
    jump=space right=d jumpName=space rightName=d
    # Without a settings file the game plays with its own keys, as it always
    # has, and writes nothing.
    start_game "$game"
    wait_for_title
    hold_key Return 0.3
    wait_for_level_play $PATIENCE
    scrolls_while_held 1.5 Right || fail "Right did not walk right without a settings file"
    quit_with_escape 1
    [ ! -e "$XDG_CONFIG_HOME" ] || fail "a game that changed nothing wrote $(find "$XDG_CONFIG_HOME")"
  fi
  start_game "$game"
  wait_for_title
  set_keys "$jump" "$right" "$jumpName" "$rightName"
  # The title's list shows the keys in effect now.
  panel=$(difference "$E2E_TMP/title.png" data/art/title.png 420x170+110+155)
  less_than "$panel" 0.02 && { cp "$E2E_TMP/title.png" /tmp/zarvell2-keys-title.png; fail "the title still lists the default keys ($panel)"; }
  play_with_keys "$jump" "$right"
  quit_with_escape 1
  "$game" --keys | grep -qE "^  jump +$jumpName$" || fail "--keys: $("$game" --keys)"

  start_game "$game"
  wait_for_title
  play_with_keys "$jump" "$right"
  quit_with_escape 1
  echo "$case: jump given $jumpName and walk right $rightName on the set-up screen; they played, the arrows no longer did; kept for the next start"
  ;;
window)
  start_display 1920x1080x24
  start_window_manager
  start_game "$game"
  wait_for_window
  wait_for_drawing
  xdotool keydown alt keydown Return
  sleep 0.1
  xdotool keyup Return keyup alt
  wait_for_setting "display = window"
  wait_for_window
  size="${width}x${height}"
  scale=$(sed -n 's/^scale = //p' "$conf")
  quit_with_escape 1

  start_game "$game"
  deadline=$((SECONDS + PATIENCE))
  until wait_for_window && [ "${width}x${height}" = "$size" ] && [ "$width" -lt 1920 ]; do
    [ $SECONDS -le $deadline ] || fail "started again in ${width}x${height}, not in the window of $size"
    sleep 0.2
  done
  wait_for_drawing
  quit_with_escape 1
  echo "window: Alt+Enter to a ${size} window (scale $scale) kept; started again in a window of that size"
  ;;
*)
  fail "unknown case $case"
  ;;
esac
