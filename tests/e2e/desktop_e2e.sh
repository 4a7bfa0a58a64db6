#!/usr/bin/env bash
# End to end on a real desktop: a 1920x1080 virtual screen with openbox, the
# game driven by real key presses.
#   play     full screen: the pointer hidden; leaving the game (minimised, or
#            another window taking the focus) pauses it and p resumes; p acts
#            once a press however long it is held; Alt+Enter to a window and
#            back keeps the game where it was; the window's icon and class.
#   window   --windowed: the largest whole multiple of 640x480 that fits, resizable,
#            the picture kept 4:3 and sharp when resized and maximised (where
#            the runtime scales: sdl12-compat; classic SDL 1.2 keeps 640x480).
#   small    --windowed on a 640x480 screen: the window and its title bar fit.
#   kept     a window kept at twice the picture (from a large monitor) on a
#            1366x768 laptop: opens at once the picture, all on the screen, and
#            the settings file still says twice, after Alt+Enter both ways too.
#   nodisplay  no display at all: the reason alone, first, status 1; a driver asked for is SDL's to judge.
# Usage: desktop_e2e.sh <case> <zarvell2 binary> <desktop_probe helper>, run
# from the folder that holds data/.
source "$(dirname "$0")/lib.sh"
case=$1
game=$(realpath "$2")
probe=$(realpath "$3")

# How long any wait below waits for what it looks for, in seconds: a game
# built with the sanitizers, on a busy machine, may run at a few frames a second.
PATIENCE=60
# The game itself is ended after this many seconds, whatever happens.
GAME_TIMEOUT=600

# Whether the SDL 1.2 the game runs on can scale a window: sdl12-compat can,
# classic SDL 1.2 cannot. Asked of the library the game loads.
runtime_scales() {
  local library
  library=$(ldd "$game" | awk '/libSDL-1\.2\.so/ { print $3 }')
  nm -D "$library" 2>/dev/null | grep -q ' SDL12COMPAT_GetWindow$'
}

# True when a window covers the whole screen, shown: the game in full screen
# (sdl12-compat's window, or classic SDL 1.2's own full-screen window).
fullscreen_shown() {
  local id
  for id in $(xwininfo -root -children | awk '$0 ~ / '"$screen_size"'\+0\+0 / && $1 ~ /^0x/ { print $1 }'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

# The game's picture as it shows now, brought back to 640x480: the window
# cropped from the screen, then the 4:3 picture centred in it (black bars
# aside) scaled back without smoothing. Into $1. Classic SDL 1.2 cannot
# change a virtual screen's mode: in full screen it shows its picture at
# 640x480 in the middle of a black screen.
game_picture() {
  local w=$width h=$height left=$x top=$y pw ph
  if ! runtime_scales && fullscreen_shown; then
    w=${screen_size%x*} h=${screen_size#*x} left=0 top=0
    pw=640 ph=480
  elif [ $((w * 3)) -le $((h * 4)) ]; then pw=$w ph=$((w * 3 / 4)); else ph=$h pw=$((h * 4 / 3)); fi
  shot "$E2E_TMP/screen.png"
  convert "$E2E_TMP/screen.png" -crop "${pw}x${ph}+$((left + (w - pw) / 2))+$((top + (h - ph) / 2))" +repage \
    -filter point -resize '640x480!' "$1"
}

# Waits up to $2 s for the game's picture to look like picture $1: a
# difference under $3 (0.03 by default; a picture scaled down to a size that
# is no whole multiple loses some of its pixels).
wait_for_game_picture() {
  local deadline=$((SECONDS + $2)) d=1
  while :; do
    wait_for_window   # SDL may replace its first window while it sets the mode
    game_picture "$E2E_TMP/now.png"
    d=$(difference "$E2E_TMP/now.png" "$1")
    less_than "$d" "${3:-0.03}" && return 0
    [ $SECONDS -le $deadline ] || { cp "$E2E_TMP/now.png" /tmp/zarvell2-desktop-last.png; fail "the game never showed $1 (difference $d)"; }
    sleep 0.2
  done
}

# Waits for level play: neither the title nor level one's card, the sky at the top.
wait_for_play() {
  local deadline=$((SECONDS + PATIENCE))
  while :; do
    game_picture "$E2E_TMP/now.png"
    less_than 0.05 "$(difference "$E2E_TMP/now.png" data/art/lvl1.png)" &&
      less_than 0.05 "$(difference "$E2E_TMP/now.png" data/art/title.png)" &&
      less_than "$(difference "$E2E_TMP/now.png" data/art/sky-right_all-1.png 400x40+240+0)" 0.05 && return 0
    [ $SECONDS -le $deadline ] || fail "level play never showed"
    sleep 0.2
  done
}

# The game's picture changes (right is held: play scrolls it).
wait_for_motion() {
  local deadline=$((SECONDS + PATIENCE))
  game_picture "$E2E_TMP/before.png"
  while :; do
    sleep 0.2
    game_picture "$E2E_TMP/now.png"
    less_than 0.001 "$(difference "$E2E_TMP/now.png" "$E2E_TMP/before.png")" && return 0
    [ $SECONDS -le $deadline ] || fail "$1: the game stood still with right held"
  done
}

# The game's picture stays the same for 1.5 s (50 frames and more).
wait_for_stillness() {
  local deadline=$((SECONDS + PATIENCE)) still_since
  game_picture "$E2E_TMP/before.png"
  still_since=$(date +%s.%N)
  while :; do
    sleep 0.2
    game_picture "$E2E_TMP/now.png"
    if less_than 0.001 "$(difference "$E2E_TMP/now.png" "$E2E_TMP/before.png")"; then
      cp "$E2E_TMP/now.png" "$E2E_TMP/before.png"
      still_since=$(date +%s.%N)
    elif less_than 1.5 "$(awk -v a="$(date +%s.%N)" -v b="$still_since" 'BEGIN { print a - b }')"; then
      return 0
    fi
    [ $SECONDS -le $deadline ] || fail "$1: the game went on moving"
  done
}

# Waits for the pointer over the game to be $1 ("hidden" or "shown").
wait_for_pointer() {
  local deadline=$((SECONDS + PATIENCE)) seen
  xdotool mousemove $((x + width / 2)) $((y + height / 2))
  while :; do
    seen=$("$probe" cursor) || fail "could not read the pointer"
    [ "${seen%% *}" = "$1" ] && return 0
    [ $SECONDS -le $deadline ] || fail "$2: the pointer is $seen, expected $1"
    sleep 0.1
  done
}

# Presses Alt+Enter and waits for the game to show in a window ($1 "window") or full screen.
alt_enter() {
  local deadline=$((SECONDS + PATIENCE))
  xdotool keydown alt keydown Return
  sleep 0.1
  xdotool keyup Return keyup alt
  while :; do
    wait_for_window
    if [ "$1" = window ]; then ! fullscreen_shown && return 0; else fullscreen_shown && return 0; fi
    [ $SECONDS -le $deadline ] || fail "Alt+Enter did not switch to $1 (${width}x${height})"
    sleep 0.1
  done
}

# Presses right again. SDL lets go of every key when the game loses the
# focus, and a key still held when it comes back reads as up until pressed anew.
press_right_again() {
  xdotool keyup Right
  xdotool keydown Right
}

# Minimises the game in play (right held) and brings it back: it has paused,
# and p resumes it.
minimise_and_come_back() {
  local deadline=$((SECONDS + PATIENCE))
  xdotool windowminimize "$window"
  until xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; do
    [ $SECONDS -le $deadline ] || fail "$1: the window manager did not minimise the game"
    sleep 0.1
  done
  # Back, with right pressed again: a game that had not paused would scroll on.
  xdotool windowactivate "$window" 2>/dev/null
  wait_for_focus "$window" "$1: the game"
  # Its place is read once it is shown again: an iconic window's is not where
  # the picture will be, and every screenshot cropped there would look still.
  until wait_for_window && xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; do
    [ $SECONDS -le $deadline ] || fail "$1: the game's window was not shown again"
    sleep 0.1
  done
  press_right_again
  wait_for_stillness "$1, back with right held"
  press_p 0.1
  wait_for_motion "p, $1"
}

# Waits for window $1 to have the focus.
wait_for_focus() {
  local deadline=$((SECONDS + PATIENCE))
  until [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; do
    [ $SECONDS -le $deadline ] || fail "$2 did not take the focus"
    sleep 0.1
  done
}

# Holds p for $1 seconds and releases it; 0 is a tap, down and up at once, as
# remote desktops and on-screen keyboards send it: most often both inside one frame.
press_p() {
  if [ "$1" = 0 ]; then
    xdotool key p
    return
  fi
  xdotool keydown p
  sleep "$1"
  xdotool keyup p
}

screen_size=1920x1080
case $case in
play)
  start_display 1920x1080x24
  start_window_manager
  start_game "$game"
  wait_for_window
  wait_for_game_picture data/art/title.png $PATIENCE
  wait_for_pointer hidden "full screen, on the title"
  hold_key Return 0.2
  wait_for_play
  wait_for_pointer hidden "full screen, in play"
  xdotool keydown Right
  wait_for_motion "in play"

  # p acts once a press, held for any time or tapped: pause, play, pause, play.
  for hold in 0 0.08 0.3 0.7 1.2; do
    press_p "$hold"
    wait_for_stillness "p held ${hold}s to pause"
    press_p "$hold"
    wait_for_motion "p held ${hold}s to resume"
  done

  # Full screen on sdl12-compat is a window the window manager can minimise;
  # classic SDL 1.2's is beyond its reach (it holds the keyboard, too).
  if runtime_scales; then
    minimise_and_come_back "minimised from full screen"
  fi

  # To a window and back, in play: the level goes on where it was.
  alt_enter window
  wait_for_pointer shown "in a window"
  press_right_again
  wait_for_motion "in play, in a window"
  xprop -id "$window" WM_CLASS | grep -q '"zarvell2", "zarvell2"' || fail "the window's class is $(xprop -id "$window" WM_CLASS)"
  if runtime_scales; then
    xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (64 x 64)' || fail "the window has no icon of its own"
  else
    # Classic SDL 1.2 gives its icon as the older pixmap of WM_HINTS.
    xprop -id "$window" WM_HINTS | grep -q 'bitmap id # to use for icon' || fail "the window has no icon of its own"
  fi

  minimise_and_come_back "minimised from a window"

  # Another window takes the focus: the game pauses; back, p resumes.
  xmessage -name other -geometry 300x100+10+10 "another program" &
  other_pid=$!
  deadline=$((SECONDS + PATIENCE))
  until other=$(xdotool search --onlyvisible --name '^other$' 2>/dev/null | head -n1) && [ -n "$other" ]; do
    [ $SECONDS -le $deadline ] || fail "the other window did not show"
    sleep 0.1
  done
  xdotool windowactivate "$other" 2>/dev/null
  wait_for_focus "$other" "the other window"
  xdotool windowactivate "$window" 2>/dev/null
  wait_for_focus "$window" "the game, after the other window"
  press_right_again
  wait_for_stillness "after another window had the focus"
  press_p 0.1
  wait_for_motion "p after another window had the focus"
  kill "$other_pid" 2>/dev/null

  alt_enter fullscreen
  wait_for_pointer hidden "full screen again"
  press_right_again
  wait_for_motion "in play, full screen again"
  xdotool keyup Right
  # One tap of Escape, down and up at once, ends the game.
  xdotool key Escape
  wait_for_end 1 "one tap of Escape in play"
  echo "on openbox: pointer hidden in full screen and shown in a window, minimising and another window's focus paused the game and p resumed it, p tapped or held 0.08-1.2 s acted once a press, Alt+Enter switched both ways in play, icon and class set, one tap of Escape ended it"
  ;;

window)
  start_display 1920x1080x24
  start_window_manager
  start_game "$game" --windowed
  wait_for_window
  if runtime_scales; then
    # The window opens at 640x480 and is given its size at once after.
    deadline=$((SECONDS + PATIENCE))
    until [ "$width" = 1280 ] && [ "$height" = 960 ]; do
      [ $SECONDS -le $deadline ] || fail "the window is ${width}x${height}, not 1280x960"
      sleep 0.1
      wait_for_window
    done
    xprop -id "$window" WM_NORMAL_HINTS | grep -q 'program specified maximum size: 640 by 480' &&
      fail "the window cannot be resized: $(xprop -id "$window" WM_NORMAL_HINTS)"
    wait_for_game_picture data/art/title.png $PATIENCE
    # Resized to another shape: the picture keeps 4:3, black bars beside it.
    xdotool windowsize "$window" 1000 600
    deadline=$((SECONDS + PATIENCE))
    until wait_for_window && [ "$width" = 1000 ] && [ "$height" = 600 ]; do
      [ $SECONDS -le $deadline ] || fail "the window would not take 1000x600 (${width}x${height})"
      sleep 0.1
    done
    wait_for_game_picture data/art/title.png $PATIENCE
    shot "$E2E_TMP/screen.png"
    for bar in "100x600+$x+$y" "100x600+$((x + 900))+$y"; do
      colour=$(convert "$E2E_TMP/screen.png" -crop "$bar" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
      [ "$colour" = 0 ] || fail "no black bar at $bar beside the picture (brightest $colour)"
    done
    # Maximised: as large as the screen allows, the picture still whole and 4:3.
    "$probe" maximize "$window" || fail "could not ask to maximise"
    deadline=$((SECONDS + PATIENCE))
    until wait_for_window && [ "$height" -gt 960 ]; do
      [ $SECONDS -le $deadline ] || fail "the window was not maximised (${width}x${height})"
      sleep 0.1
    done
    wait_for_game_picture data/art/title.png $PATIENCE
    echo "--windowed on 1920x1080: 1280x960, resizable; at 1000x600 the picture kept 4:3 between black bars; maximised ${width}x${height}, the picture whole"
  else
    [ "$width" = 640 ] && [ "$height" = 480 ] || fail "the window is ${width}x${height}, not 640x480"
    wait_for_game_picture data/art/title.png $PATIENCE
    echo "--windowed on 1920x1080, a runtime that cannot scale: 640x480"
  fi
  quit_with_escape 1
  ;;

small)
  runtime_scales || { echo "SKIP: this SDL 1.2 cannot scale a window to fit a small screen"; exit 77; }
  screen_size=640x480
  start_display 640x480x24
  start_window_manager
  start_game "$game" --windowed
  # The window opens at 640x480 and is given its size at once after.
  deadline=$((SECONDS + PATIENCE))
  while :; do
    wait_for_window
    frame=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -nE 's/.*= ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)/\1 \2 \3 \4/p')
    read -r left right top bottom <<<"${frame:-0 0 0 0}"
    [ "$top" -gt 0 ] && [ $((y - top)) -ge 0 ] && [ $((y + height + bottom)) -le 480 ] && [ $((x - left)) -ge 0 ] &&
      [ $((x + width + right)) -le 640 ] && break
    [ $SECONDS -le $deadline ] ||
      fail "the window ${width}x${height} at $x,$y with its frame ($frame) does not fit the 640x480 screen"
    sleep 0.1
  done
  wait_for_game_picture data/art/title.png $PATIENCE 0.06
  quit_with_escape 1
  echo "--windowed on 640x480: ${width}x${height} at $x,$y, title bar of $top included, all on the screen"
  ;;

kept)
  runtime_scales || { echo "SKIP: this SDL 1.2 cannot scale a window: it is 640x480 on any screen"; exit 77; }
  screen_size=1366x768
  conf=$XDG_CONFIG_HOME/zarvell2/settings.conf
  mkdir -p "$XDG_CONFIG_HOME/zarvell2"
  printf '# chosen on the big monitor at work\ndisplay = window\nscale = 2\n' >"$conf"
  start_display 1366x768x24
  start_window_manager
  start_game "$game"
  # The window and its frame, all on the screen at 640x480: twice is 960 high.
  window_fits() {
    local frame left right top bottom
    frame=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -nE 's/.*= ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)/\1 \2 \3 \4/p')
    read -r left right top bottom <<<"${frame:-0 0 0 0}"
    [ "$width" = 640 ] && [ "$height" = 480 ] && [ "$top" -gt 0 ] && [ $((y - top)) -ge 0 ] &&
      [ $((x - left)) -ge 0 ] && [ $((x + width + right)) -le 1366 ] && [ $((y + height + bottom)) -le 768 ]
  }
  wait_for_fitting_window() {
    local deadline=$((SECONDS + PATIENCE))
    until wait_for_window && window_fits; do
      [ $SECONDS -le $deadline ] || fail "$1: the window is ${width}x${height} at $x,$y, not 640x480 on the 1366x768 screen"
      sleep 0.1
    done
  }
  wait_for_fitting_window "at the start"
  wait_for_game_picture data/art/title.png $PATIENCE
  # Looked at again once the title shows: the size given at the start has been acted on.
  wait_for_fitting_window "with the title shown"
  alt_enter fullscreen
  alt_enter window
  wait_for_fitting_window "after Alt+Enter to full screen and back"
  wait_for_game_picture data/art/title.png $PATIENCE
  quit_with_escape 1
  grep -qx 'scale = 2' "$conf" || fail "the settings file no longer keeps the scale chosen: $(cat "$conf")"
  grep -qx 'display = window' "$conf" || fail "the settings file no longer keeps the window: $(cat "$conf")"
  grep -qx '# chosen on the big monitor at work' "$conf" || fail "the comment is gone: $(cat "$conf")"
  echo "scale = 2 kept, on 1366x768: a ${width}x${height} window at $x,$y, all on the screen, also after Alt+Enter both ways; the file still says scale = 2"
  ;;

nodisplay)
  # No DISPLAY, no WAYLAND_DISPLAY, no video driver asked for, as over ssh;
  # the sound as the machine has it, whose libraries have their own words for
  # a machine without a desktop. The reason is the first line of stderr, and
  # the only one: nothing was started that could speak before it.
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR \
    timeout -k 5 60 "$game" </dev/null >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" || status=$?
  [ "$status" -eq 1 ] || fail "with no display the game ended with status $status, expected 1"
  first=$(head -n1 "$E2E_TMP/stderr")
  [[ $first == "zarvell2: no display to show the game on: DISPLAY and WAYLAND_DISPLAY are not set "* ]] ||
    fail "the first line of stderr is not the reason: $first"
  [ "$(wc -l <"$E2E_TMP/stderr")" -eq 1 ] || fail "more than the reason on stderr: $(cat "$E2E_TMP/stderr")"
  [ ! -s "$E2E_TMP/stdout" ] || fail "something on stdout: $(cat "$E2E_TMP/stdout")"
  # A video driver asked for by name is SDL's to judge: one that shows
  # nothing is refused after SDL starts, with its start-up message and reason.
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none-such SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    timeout -k 5 60 "$game" </dev/null >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr2" || status=$?
  [ "$status" -eq 1 ] || fail "with a video driver that does not exist the game ended with status $status, expected 1"
  grep -q "^SDL init failed. You're not in text mode are you?$" "$E2E_TMP/stderr2" ||
    grep -q '^Unable to make the SDL window' "$E2E_TMP/stderr2" || fail "no start-up message: $(cat "$E2E_TMP/stderr2")"
  grep -q '^SDL says: ' "$E2E_TMP/stderr2" || fail "no \"SDL says:\" line"
  echo "no display: status 1, the reason alone: $first"
  ;;
*)
  fail "no such case: $case"
  ;;
esac
