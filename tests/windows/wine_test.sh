#!/usr/bin/env bash
# The Windows zip as a player unpacks it, run under Wine in a virtual X display, against the Linux game's own answers.
# Usage: wine_test.sh ZIP LINUX_ZARVELL2 [LINUX_ZARVELL2_CHECK], run from the repository's root folder.
# Skipped (status 77) when the zip was not built (tools/windows/build.sh) or Wine is missing.
source "$(dirname "$0")/../e2e/lib.sh"
zip=$(realpath -m "$1")
linux=$(realpath "$2")
linux_check=${3:+$(realpath "$3")}
root=$PWD

if [ ! -f "$zip" ]; then
  echo "SKIPPED: no Windows zip at $zip; tools/windows/build.sh (./setup.sh --windows) makes it" >&2
  exit 77
fi
if ! command -v wine >/dev/null; then
  echo "SKIPPED: Wine is missing; ./setup.sh --windows installs it" >&2
  exit 77
fi

# A Windows of the test's own, whose user has a name beyond ASCII, and the
# zip unpacked into a folder whose name is too: the game must find its data,
# and keep the player's things, through both.
export WINEPREFIX=$E2E_TMP/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export USER=José LOGNAME=José
# Wine's server outlives the programs it ran: it is ended with the rest.
trap 'wineserver -k 2>/dev/null; cleanup' EXIT
start_display
wine wineboot -i >"$E2E_TMP/wineboot.log" 2>&1 || fail "wineboot failed: $(cat "$E2E_TMP/wineboot.log")"
appdata=$WINEPREFIX/drive_c/users/José/AppData/Roaming/zarvell2
[ -d "$WINEPREFIX/drive_c/users/José" ] || fail "Wine made no user José: $(ls "$WINEPREFIX/drive_c/users")"

place="$E2E_TMP/Jeux à jouer"
mkdir -p "$place"
(cd "$place" && unzip -q "$zip") || fail "the zip did not unpack"
top=$(ls "$place")
game="$place/$top/zarvell2.exe"
[ -f "$game" ] || fail "no zarvell2.exe at the top of the zip's folder"
(cd "$place/$top" && find . | sort) >"$E2E_TMP/unpacked-before"
version=$(sed -n 's/^project(zarvell2 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# What a program printed, as the Linux game prints it: Windows' line ends
# and drive letter taken off the names of files.
plain() {
  tr -d '\r' | sed 's#[A-Z]:/#/#g'
}

# Runs the Windows game ($@) from a folder that is not its own: its output
# (both streams) in $E2E_TMP/w.out, its status in $wstatus.
run_windows() {
  wstatus=0
  (cd "$E2E_TMP" && timeout -k 5 300 wine "$game" "$@") >"$E2E_TMP/w.raw" 2>&1 || wstatus=$?
  plain <"$E2E_TMP/w.raw" >"$E2E_TMP/w.out"
}

# The Linux game with the same options, from the repository: $E2E_TMP/l.out, $lstatus.
run_linux() {
  lstatus=0
  ZARVELL2_DATA_DIR=$root "$linux" "$@" >"$E2E_TMP/l.out" 2>&1 || lstatus=$?
}

# Both games given the same options must end with status $1 and print the same lines.
same_as_linux() {
  local want=$1
  shift
  run_windows "$@"
  run_linux "$@"
  [ "$lstatus" -eq "$want" ] || fail "the Linux game ended $lstatus, not $want, for: $*"
  [ "$wstatus" -eq "$want" ] || fail "the Windows game ended $wstatus, not $want, for: $*: $(cat "$E2E_TMP/w.out")"
  diff "$E2E_TMP/l.out" "$E2E_TMP/w.out" >"$E2E_TMP/diff" ||
    fail "for $*, Windows printed other lines than Linux:
$(cat "$E2E_TMP/diff")"
  echo "same as Linux (status $want): $*"
}

# ---- The command line ----
run_windows --version
[ "$wstatus" -eq 0 ] && grep -qxF "zarvell2 $version" "$E2E_TMP/w.out" ||
  fail "--version gave status $wstatus and: $(cat "$E2E_TMP/w.out")"
echo "--version: zarvell2 $version"

# ---- The recorded runs replay to the same frames, and --verify says so ----
golden=$root/tests/levels/golden
while read -r demo options; do
  # shellcheck disable=SC2086 # the options are words
  same_as_linux 0 $options --verify "$golden/$demo"
done <<EOF
level1.demo
level1-careful.demo
level1-checked.demo
level2.demo
level3.demo
game.demo
first-steps-1.demo --levels $root/examples/first-steps
EOF

# ---- Bad demos and bad packs: status 2, the same words ----
bad=$E2E_TMP/bad
mkdir -p "$bad/crlf-pack" "$bad/missing-level"
head -c 100 "$golden/level1.demo" >"$bad/cut.demo"
: >"$bad/empty.demo"
printf 'not a demo at all\n' >"$bad/text.demo"
cp "$root"/examples/first-steps/* "$bad/crlf-pack/"
sed -i 's/$/\r/' "$bad/crlf-pack/pack.txt"
cp "$root/examples/first-steps/pack.txt" "$bad/missing-level/"
for demo in cut.demo empty.demo text.demo missing.demo; do
  same_as_linux 2 --verify "$bad/$demo"
done
same_as_linux 2 --levels "$bad/crlf-pack" --verify "$golden/first-steps-1.demo"
same_as_linux 2 --levels "$bad/missing-level" --verify "$golden/first-steps-1.demo"

# ---- The pack checker: the example pack, the same report as on Linux ----
if [ -n "$linux_check" ]; then
  wstatus=0
  (cd "$place/$top" && timeout -k 5 300 wine ./zarvell2-check.exe examples/first-steps) >"$E2E_TMP/w.raw" 2>&1 || wstatus=$?
  plain <"$E2E_TMP/w.raw" >"$E2E_TMP/w.out"
  lstatus=0
  ZARVELL2_DATA_DIR=$root "$linux_check" examples/first-steps >"$E2E_TMP/l.out" 2>&1 || lstatus=$?
  [ "$wstatus" -eq 0 ] && [ "$lstatus" -eq 0 ] ||
    fail "zarvell2-check ended $wstatus on Windows, $lstatus on Linux: $(cat "$E2E_TMP/w.out")"
  diff "$E2E_TMP/l.out" "$E2E_TMP/w.out" >"$E2E_TMP/diff" ||
    fail "zarvell2-check.exe reported other than Linux:
$(cat "$E2E_TMP/diff")"
  echo "zarvell2-check.exe checks the example pack as on Linux"
fi

# Waits for the title's top ($1 says when): below it, the title lists the
# player's own keys once they are not the defaults.
wait_for_title_top() {
  local deadline=$((SECONDS + 90))
  until shot "$E2E_TMP/back.png" && less_than "$(difference "$E2E_TMP/back.png" "$root/data/art/title.png" 640x110+0+0)" 0.02; do
    [ $SECONDS -le $deadline ] || {
      cp "$E2E_TMP/back.png" "${TMPDIR:-/tmp}/zarvell2-e2e-last-shot.png"
      fail "the title never showed $1 (last shot kept in ${TMPDIR:-/tmp}/zarvell2-e2e-last-shot.png)"
    }
    sleep 0.2
  done
}

# ---- The window: the title, the key set-up kept in AppData, play, Escape ----
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=NUL timeout -k 5 300 wine "$game" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
GAME_PID=$!
wait_for_picture "$root/data/art/title.png" 90
shot "$E2E_TMP/title.png"
[ -n "${ZARVELL2_WINE_SHOT:-}" ] && cp "$E2E_TMP/title.png" "$ZARVELL2_WINE_SHOT"
echo "the title shows as on Linux (difference $(difference "$E2E_TMP/title.png" "$root/data/art/title.png"))"

# F1, then jump (third line) given to space: the settings file is written at once.
xdotool key F1
sleep 0.3
for k in Down Down Return space; do
  xdotool key $k
  sleep 0.3
done
deadline=$((SECONDS + 60))
until [ -f "$appdata/settings.conf" ] && grep -qxF "jump = space" "$appdata/settings.conf"; do
  [ $SECONDS -le $deadline ] || fail "no 'jump = space' in $appdata/settings.conf: $(ls -R "$WINEPREFIX/drive_c/users/José/AppData/Roaming" 2>&1)"
  sleep 0.2
done
echo "settings kept in %APPDATA%\\zarvell2\\settings.conf of the user José"
# From jump, nine lines down: "Back to the title" (the list goes round).
for _ in $(seq 9); do
  xdotool key Down
  sleep 0.15
done
xdotool key Return
wait_for_title_top "after the key set-up"
hold_key Return 0.3
wait_for_level_play 60
echo "Enter on the title starts level one"
quit_with_escape 1 30
echo "Escape ended the game with status 1"

# A run recorded under Wine (the title, level one begun, Escape) replays true on Linux.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=NUL timeout -k 5 300 wine "$game" --record "$E2E_TMP/wine.demo" \
  >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
GAME_PID=$!
wait_for_title_top "in a second game"
hold_key Return 0.3
wait_for_level_play 60
hold_key Right 1
quit_with_escape 1 30
run_linux --verify "$E2E_TMP/wine.demo"
[ "$lstatus" -eq 0 ] && grep -q "^Replay: true" "$E2E_TMP/l.out" ||
  fail "the demo recorded under Wine did not verify on Linux (status $lstatus): $(cat "$E2E_TMP/l.out")"
echo "the run recorded under Wine verifies on Linux: $(grep '^Run:' "$E2E_TMP/l.out")"

(cd "$place/$top" && find . | sort) >"$E2E_TMP/unpacked-after"
diff "$E2E_TMP/unpacked-before" "$E2E_TMP/unpacked-after" >"$E2E_TMP/diff" ||
  fail "the game wrote beside itself:
$(cat "$E2E_TMP/diff")"
echo "nothing was written beside the game"
