#!/usr/bin/env bash
# Demo files on the real program, headless: a recording played back to the same
# frames, the committed demo of a game's start played to its recorded screens,
# bad files refused, a recording killed mid-level, and recordings that cannot be
# written; --verify on every committed demo, on a recording with one key read
# flipped, and on the same bad files.
# Usage: demo_files_test.sh GAME KEY_PRELOAD GOLDEN_DIR DEMO_FLIP   (from the source folder)
# KEY_PRELOAD holds keys on a schedule of screen flips (hardening/key_schedule.cpp);
# DEMO_FLIP writes a demo with one key read turned (e2e/demo_flip.cpp).
set -u
GAME=$1
PRELOAD=$2
GOLDEN=$3
FLIP=$4
TMP=$(mktemp -d /tmp/zarvell2-demo-XXXXXX)
# The bests the games keep, and their sessions' recordings, go here, not into
# the home of whoever runs the tests.
export XDG_DATA_HOME=$TMP/data XDG_STATE_HOME=$TMP/state
MOUNTED=()
cleanup() {
  local m
  for m in "${MOUNTED[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$TMP"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
# In a sanitizer build, leaks of SDL's own libraries are not the game's (see e2e/lib.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs the game with the options given, keys on schedule $KEYS (if set); sets $status, $out, $err.
run() {
  local preload=()
  [ -n "${KEYS:-}" ] && preload=(env "ZARVELL2_KEYS=$KEYS" "LD_PRELOAD=$PRELOAD")
  status=0
  "${preload[@]}" timeout -k 5 120 "$GAME" "$@" >"$TMP/out" 2>"$TMP/err" || status=$?
  out=$(cat "$TMP/out")
  # Less the disk audio driver's notices, which each runtime words its own way.
  err=$(grep -v -e '^CRITICAL: ' -e 'SDL disk .*audio driver' -e 'Writing to file' "$TMP/err")
}

# The lines of $1 and $2 that have a frame in common, and how many there are.
same_frames() {
  local common
  common=$(join <(sort -k1,1 "$1") <(sort -k1,1 "$2") | wc -l)
  [ "$common" -ge "$3" ] || { fail "$4: only $common frames in common"; return; }
  local differ
  differ=$(join <(sort -k1,1 "$1") <(sort -k1,1 "$2") -o 1.1,1.2,2.2 | awk '$2 != $3' | head -n1)
  [ -z "$differ" ] || fail "$4: the frames differ, first: $differ (frame, recorded, replayed)"
}

# ---- A recording played back: the same screens every 50 frames, and where it ended ----
KEYS="40:return 120:right+c 300:right+up+c 330:right 420:left 440:right+up 470:right+c 560:p 600:- 620:p 640:right+c 700:escape" \
  ZARVELL2_DEMO_SCREENS=$TMP/recorded.txt run --record "$TMP/run.demo"
[ "$status" -eq 1 ] || fail "recording: status $status after Escape, not 1 (as the game always ends on Escape): $err"
[ -z "$err" ] || fail "recording: said on stderr: $err"
[ -f "$TMP/run.demo" ] || fail "recording: no demo file"
[ ! -e "$TMP/run.demo.part" ] || fail "recording: the temporary file is left"
echo "a demo of $(wc -l <"$TMP/recorded.txt") checked frames, $(stat -c %s "$TMP/run.demo") bytes"
KEYS="" ZARVELL2_DEMO_SCREENS=$TMP/replayed.txt run --play "$TMP/run.demo" --fast
[ "$status" -eq 0 ] || fail "replay: status $status: $err"
last=$(tail -n1 "$TMP/recorded.txt")
[[ $out =~ ^Demo\ .*run\.demo\ played:\ level\ 1,\ location\ [0-9]+,\ [0-9]+\ frames\.$ ]] ||
  fail "replay: its line is '$out'"
same_frames "$TMP/recorded.txt" "$TMP/replayed.txt" 12 "replay"
# At the game's pace, with keys held that the replay ignores.
KEYS="5:left+up+down" ZARVELL2_DEMO_SCREENS=$TMP/paced.txt run --play "$TMP/run.demo"
[ "$status" -eq 0 ] || fail "paced replay: status $status: $err"
same_frames "$TMP/recorded.txt" "$TMP/paced.txt" 12 "paced replay"
# Escape quits a replay, as it quits the game.
KEYS="100:escape" run --play "$TMP/run.demo"
[ "$status" -eq 1 ] && [ -z "$out" ] || fail "Escape in a replay: status $status, said '$out'"

# ---- The committed demo of a game's start: level one finished, a death on level two ----
KEYS="" ZARVELL2_DEMO_SCREENS=$TMP/game.txt run --play "$GOLDEN/game.demo" --fast
[ "$status" -eq 0 ] || fail "game.demo: status $status: $err"
[[ $out == *"played: level 2, location 234, 1222 frames." ]] || fail "game.demo: its line is '$out'"
diff <(grep -v '^#' "$GOLDEN/game-screens.txt") "$TMP/game.txt" >"$TMP/diff" ||
  fail "game.demo: other screens than recorded: $(head -n4 "$TMP/diff")"

# ---- A recording killed mid-level plays up to where it was killed ----
ZARVELL2_DEMO_SCREENS=$TMP/killed.txt LD_PRELOAD=$PRELOAD ZARVELL2_KEYS="40:return 120:right+c" timeout -k 5 120 "$GAME" --record "$TMP/killed.demo" \
  >/dev/null 2>&1 &
pid=$!
for _ in $(seq 600); do
  [ -f "$TMP/killed.txt" ] && [ "$(wc -l <"$TMP/killed.txt")" -ge 6 ] && break
  sleep 0.1
done
pkill -KILL -P "$pid"
wait "$pid" 2>/dev/null
[ ! -e "$TMP/killed.demo" ] || fail "killed: a demo under the final name"
[ -s "$TMP/killed.demo.part" ] || fail "killed: nothing recorded"
KEYS="" ZARVELL2_DEMO_SCREENS=$TMP/killed-replayed.txt run --play "$TMP/killed.demo.part" --fast
[ "$status" -eq 0 ] || fail "killed: replay status $status: $err"
[[ $out =~ level\ 1,\ location\ [1-9][0-9]*,\ ([0-9]+)\ frames ]] && [ "${BASH_REMATCH[1]}" -ge 250 ] ||
  fail "killed: the replay says '$out'"
same_frames "$TMP/killed.txt" "$TMP/killed-replayed.txt" 5 "killed"

# ---- Bad demo files: status 2 and one line naming the file and what is wrong ----
head -c 27 "$TMP/run.demo" >"$TMP/header"
grep -q 'ZARVDEMO' "$TMP/header" || fail "the recorded header is not as expected"
{ printf 'XARVDEMO'; tail -c +9 "$TMP/run.demo"; } >"$TMP/magic.demo"
{ head -c 8 "$TMP/run.demo"; printf '\x05\x00'; tail -c +11 "$TMP/run.demo"; } >"$TMP/version.demo"
head -c 35 "$TMP/run.demo" >"$TMP/truncated.demo"
{ cat "$TMP/header"; head -c 4096 /dev/zero | tr '\0' '\245'; } >"$TMP/garbage.demo"
{ cat "$TMP/header"; printf 'F\x00\x01\x0c\x00\x00\x00'; } >"$TMP/key.demo"
{ cat "$TMP/header"; printf 'F\x01\xe1\xd4\x03\x01\x00\x00\x00\x00'; } >"$TMP/clock.demo"
truncate -s 1G "$TMP/huge.demo"
mkfifo "$TMP/fifo.demo"
mkdir "$TMP/folder.demo"
cp "$GOLDEN/level1.demo" "$TMP/level1.demo"
while IFS='|' read -r name reason; do
  for how in --play --verify; do
    # The tests' runs are for --verify as they are for the tests: demos.
    [ "$how" = --verify ] && [ "$name" = level1.demo ] && continue
    KEYS="" run "$how" "$TMP/$name"
    lines=$(printf '%s\n' "$err" | grep -c .)
    [ "$status" -eq 2 ] || fail "$how $name: status $status, not 2"
    [ "$lines" -eq 1 ] || fail "$how $name: $lines lines on stderr: $err"
    [[ $err == "zarvell2: demo $TMP/$name: "*"$reason"* ]] || fail "$how $name: said '$err'"
  done
done <<'EOF'
magic.demo|it is not a Zarvell 2 demo
version.demo|it is in demo format 5; this game reads formats 1 to 4
truncated.demo|it is cut short
garbage.demo|is of an unknown kind
key.demo|names key 12, which no demo holds
clock.demo|a clock step is 60001, more than 60000
huge.demo|it is 1073741824 bytes long; a demo is at most 67108864
fifo.demo|it is a FIFO, not a regular file
folder.demo|it is a folder
missing.demo|it cannot be opened (No such file or directory)
level1.demo|it starts at level 1, as the tests' runs do
EOF
# The gigabyte is never read: the game stays small.
/usr/bin/time -f %M -o "$TMP/rss" "$GAME" --play "$TMP/huge.demo" 2>/dev/null
rss=$(tail -n1 "$TMP/rss")
[ "$rss" -lt 300000 ] || fail "huge.demo: the game grew to $rss kB"

# ---- --verify: every committed demo replays true; one key read turned makes one go astray ----
# Unseen: no display, no video driver asked for, as over ssh.
verify() {
  status=0
  env -u DISPLAY -u SDL_VIDEODRIVER timeout -k 5 300 "$GAME" --verify "$@" >"$TMP/out" 2>"$TMP/err" || status=$?
  out=$(cat "$TMP/out")
  err=$(cat "$TMP/err")
}
# mm:ss.cc of a number of frames, at 20 ms each.
clock_of() { printf '%02d:%02d.%02d' $(($1 * 2 / 6000)) $(($1 * 2 / 100 % 60)) $(($1 * 2 % 100)); }
for demo in "$GOLDEN"/*.demo; do
  name=$(basename "$demo")
  pack=()
  [[ $name == first-steps-* ]] && pack=(--levels examples/first-steps)
  verify "$demo" "${pack[@]}"
  [ "$status" -eq 0 ] || fail "--verify $name: status $status: $out $err"
  [[ $out == *"Replay: true, it ends in the state the demo holds"* ]] || fail "--verify $name: said '$out'"
  # A tests' run of one level: its frames are those its end record counts, less the level's build.
  if [[ $name =~ ^level([1-3])(-careful|-checked)?\.demo$ ]]; then
    level=${BASH_REMATCH[1]}
    frames=$(( $("$FLIP" "$demo") - 1 ))
    [[ $out == *"Level $level: $frames frames, $(clock_of "$frames")"$'\n'* ]] ||
      fail "--verify $name: not level $level in $frames frames: '$out'"
  fi
done
# The game's start: level one with the same keys as level1.demo, in as many frames.
verify "$GOLDEN/game.demo" --json
[[ $out == *'"levels":[{"level":1,"frames":1078,"time":"00:21.56","finished":true},{"level":2,'* ]] ||
  fail "--verify --json game.demo: '$out'"
[[ $out == *'"endScreen":false,"assisted":true,"assists":{"c":true,"speed":false},"replay":"true"'*'"status":0}' ]] ||
  fail "--verify --json game.demo: '$out'"
# Level one's run with its checks, its right key turned at frame 400, where the
# player walks on: astray, there. The run recorded above verifies too.
"$FLIP" "$GOLDEN/level1-checked.demo" "$TMP/flipped.demo" 400 || fail "demo_flip failed"
verify "$TMP/flipped.demo"
[ "$status" -eq 3 ] || fail "--verify flipped: status $status, not 3: $out $err"
# A tests' run starts at its level's build, frame 0: its frames are the level's.
[[ $out == *"Replay: astray at frame 400 of the demo, level 1's frame 400: the game ended the frame in another state than the demo holds"* ]] ||
  fail "--verify flipped: said '$out'"
[[ $err == "zarvell2: demo $TMP/flipped.demo: astray at frame 400 of the demo, level 1's frame 400: "* ]] ||
  fail "--verify flipped: said '$err'"
verify "$TMP/flipped.demo" --json
[ "$status" -eq 3 ] &&
  [[ $out == *'"replay":"astray","frame":400,"at":{"game":1,"in":"level","level":1,"levelFrame":400},'*'"status":3}' ]] ||
  fail "--verify --json flipped: status $status, said '$out'"
verify "$TMP/run.demo"
[ "$status" -eq 0 ] || fail "--verify run.demo: status $status: $out $err"

# ---- --verify --json names the file as it is: UTF-8 read back as written, other bytes still valid JSON ----
# Each case: the file's name (its bytes, as printf's octal escapes) and the name a JSON reader reads
# back: the same for UTF-8, U+FFFD (\357\277\275) for each byte that is not UTF-8.
while IFS='|' read -r bytes reads; do
  name=$(printf "$bytes")
  cp "$GOLDEN/level1-checked.demo" "$TMP/$name"
  verify "$TMP/$name" --json
  [ "$status" -eq 0 ] || fail "--verify --json $bytes: status $status: $err"
  got=$(printf '%s' "$out" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["file"].rsplit("/", 1)[1])') ||
    fail "--verify --json $bytes: no valid JSON: '$out'"
  [ "$got" = "$(printf "$reads")" ] || fail "--verify --json $bytes: the file read back as '$got'"
  # Refused before it is played (another pack): the same name in its valid JSON.
  verify "$TMP/$name" --json --levels examples/first-steps
  [ "$status" -eq 2 ] || fail "--verify --json $bytes on a pack: status $status: $err"
  got=$(printf '%s' "$out" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["file"].rsplit("/", 1)[1])') ||
    fail "--verify --json $bytes on a pack: no valid JSON: '$out'"
  [ "$got" = "$(printf "$reads")" ] || fail "--verify --json $bytes on a pack: the file read back as '$got'"
done <<'EOF'
caf\303\251.demo|caf\303\251.demo
\360\237\216\256 "run" \134.demo|\360\237\216\256 "run" \134.demo
caf\351.demo|caf\357\277\275.demo
\377\376.demo|\357\277\275\357\277\275.demo
EOF

# ---- Recordings that cannot be written: one line, play goes on, no file left ----
# $1 the file, $2 what the line says. The game is played to Escape (status 1)
# far past the point where the file fills.
cannot_record() {
  KEYS="40:return 120:right+c 300:right+up+c 330:right+c 400:escape" run --record "$1"
  [ "$status" -eq 1 ] || fail "$1: status $status, not 1: the game did not play on to Escape"
  lines=$(printf '%s\n' "$err" | grep -c .)
  [ "$lines" -eq 1 ] || fail "$1: $lines lines on stderr: $err"
  [[ $err == "zarvell2: demo $1: "*"$2"*"; the game goes on without recording" ]] || fail "$1: said '$err'"
  [ ! -e "$1" ] || [ "$1" = /dev/full ] || fail "$1: a file under the final name"
  [ ! -e "$1.part" ] || fail "$1: the temporary file is left"
}
cannot_record /dev/full "it is not a regular file"
cannot_record "$TMP/no-such-folder/run.demo" "cannot be written (No such file or directory)"
cannot_record "$TMP/header/run.demo" "cannot be written (Not a directory)"
# A full disk and a read-only one, where this system lets us mount them (root).
mkdir -p "$TMP/full" "$TMP/readonly"
if mount -t tmpfs -o size=8k tmpfs "$TMP/full" 2>/dev/null; then
  MOUNTED+=("$TMP/full")
  cannot_record "$TMP/full/run.demo" "cannot be written (No space left on device)"
  mount -t tmpfs -o ro tmpfs "$TMP/readonly" && MOUNTED+=("$TMP/readonly")
  cannot_record "$TMP/readonly/run.demo" "cannot be written (Read-only file system)"
else
  # Without mount: a file size limit stands in for the full disk.
  (trap '' XFSZ; ulimit -f 8; failures=0; cannot_record "$TMP/limited.demo" "cannot be written (File too large)"
   exit "$failures") || failures=$((failures + 1))
  echo "no tmpfs could be mounted: a file size limit stood in for the full disk"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "demo files: all cases passed"
