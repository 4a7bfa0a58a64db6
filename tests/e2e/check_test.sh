#!/usr/bin/env bash
# zarvell2-check on the example pack (status 0), on a pack with a gap no jump crosses (status 1, the level
# and the place named), on a level over a tiny budget (status 1, "not proved"), with its line of progress on a
# terminal only, and on the game's own levels (the verdicts of docs/fairness.md).
# Usage: check_test.sh <zarvell2-check binary> [own]   (from the folder that holds data/ and examples/)
set -u
check=$1
tmp=$(mktemp -d /tmp/zarvell2-check-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
# In a sanitizer build, what SDL itself keeps until exit is not the checker's
# (see e2e/lib.sh); memory errors are still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
failures=0
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}
# expect <file> <pattern>: a line of the output matches the pattern (grep -E).
expect() {
  grep -Eq -- "$2" "$1" || fail "no line like /$2/ in $(basename "$1"):
$(cat "$1")"
}

if [ "${2:-}" = own ]; then
  # The game's own three levels from their files: finished by the search player
  # with and without c, the smallest take-off windows of docs/fairness.md (5,
  # 15 and 16 frames), the human model with c near its 98 of 100.
  timeout -k 10 1500 "$check" --seeds 1 data/levels >"$tmp/own" 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "the game's own levels: status $status"
  [ "$(grep -c 'search player, without c: finished on 1 of 1 seeds' "$tmp/own")" -eq 3 ] || fail "not every level finished without c:
$(cat "$tmp/own")"
  [ "$(grep -c 'search player, with c held: finished on 1 of 1 seeds' "$tmp/own")" -eq 3 ] || fail "not every level finished with c"
  windows=$(grep -o 'smallest take-off window: [0-9]* frames' "$tmp/own" | grep -o '[0-9]*' | tr '\n' ' ')
  [ "$windows" = "5 15 16 " ] || fail "smallest windows $windows, not 5 15 16"
  for finished in $(sed -n 's/.*human model, c held: finished \([0-9]*\) of 20.*/\1/p' "$tmp/own"); do
    [ "$finished" -ge 16 ] || fail "the human model finished a level $finished times of 20"
  done
  # Without c, every trial played out within the budget (a share of trials
  # cut short says nothing), and fewer finished than with c on level one,
  # whose shellers stop a person without c (docs/fairness.md).
  [ "$(grep -c 'human model, without c: finished [0-9]* of 20 ([0-9]*%)$' "$tmp/own")" -eq 3 ] ||
    fail "not a without-c line for each level"
  grep -q 'not played out within' "$tmp/own" && fail "trials not played out within the budget:
$(cat "$tmp/own")"
  with=$(sed -n 's/.*human model, c held: finished \([0-9]*\) of 20.*/\1/p' "$tmp/own" | head -n1)
  without=$(sed -n 's/.*human model, without c: finished \([0-9]*\) of 20.*/\1/p' "$tmp/own" | head -n1)
  [ "$without" -lt "$with" ] || fail "level one without c finished $without of 20, with c $with"
  expect "$tmp/own" '^Every level was finished with c held on every seed tried\.$'
  [ "$failures" -eq 0 ] || exit 1
  echo "zarvell2-check on the game's own levels: the verdicts of docs/fairness.md"
  exit 0
fi

# The example pack: every level finished, status 0, a map of each.
timeout -k 10 600 "$check" --maps "$tmp/maps" examples/first-steps >"$tmp/example" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the example pack: status $status"
expect "$tmp/example" '^Pack "First Steps" by The Zarvell 2 developers: 2 levels, read without errors\.$'
[ "$(grep -c 'search player, with c held: finished on 3 of 3 seeds' "$tmp/example")" -eq 2 ] || fail "the example's levels not finished on every seed"
expect "$tmp/example" 'smallest take-off window: [0-9]+ frames'
expect "$tmp/example" 'human model, c held: finished [0-9]+ of 20 \([0-9]+%\)$'
expect "$tmp/example" 'human model, without c: finished [0-9]+ of 20 \([0-9]+%\)$'
for n in 1 2; do
  [ "$(head -c 8 "$tmp/maps/level$n.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no map of level $n"
done

# A pack whose second level has a gap of 580 pixels after its first ground: no jump crosses it.
mkdir -p "$tmp/gap"
cp examples/first-steps/meadow.level examples/first-steps/plank.png "$tmp/gap/"
printf 'zarvell2-pack 1\nname Gap\nauthor A test\nlevel meadow.level\nlevel gap.level\n' >"$tmp/gap/pack.txt"
cat >"$tmp/gap/gap.level" <<'LEVEL'
zarvell2-level 1
card data/art/lvl1.png
sky data/art/sky-right_all-1.png
end 1000
start 150 405 feet
card-time 0
speeds 1
row 140 0 data/art/startstopper.png
row 0 405 data/art/lvl1_g1.png
row 1000 405 data/art/lvl1_g2.png 2
LEVEL
timeout -k 10 600 "$check" --seeds 2 "$tmp/gap" >"$tmp/gap.out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "the pack with a gap: status $status, expected 1"
expect "$tmp/gap.out" '^Level 2 \(gap\.level\) was not finished with c held on every seed tried'
expect "$tmp/gap.out" 'search player, with c held: finished on 0 of 2 seeds'
expect "$tmp/gap.out" '^ +seed 1: stopped at x (4[2-9][0-9]|[5-9][0-9][0-9])\b'
expect "$tmp/gap.out" 'the way through is lost: no jump from the platform at x 0, y 405 reaches a platform ahead'
# The first level, which can be finished, is not named.
grep -q '^Level 1 (meadow.level) was not' "$tmp/gap.out" && fail "the good level was named"

# A level whose check runs out of its budget: said so, in those words, and not
# as a level that cannot be finished; status 1 all the same. The budget is
# made tiny for the test (ZARVELL2_CHECK_BUDGET).
mkdir -p "$tmp/tiny"
cp examples/first-steps/meadow.level examples/first-steps/plank.png "$tmp/tiny/"
printf 'zarvell2-pack 1\nname Tiny\nauthor A test\nlevel meadow.level\n' >"$tmp/tiny/pack.txt"
ZARVELL2_CHECK_BUDGET=2000 timeout -k 10 600 "$check" --seeds 2 "$tmp/tiny" >"$tmp/tiny.out" 2>"$tmp/tiny.err"
status=$?
[ "$status" -eq 1 ] || fail "the level over its budget: status $status, expected 1"
expect "$tmp/tiny.out" 'search player, with c held: finished on 0 of 2 seeds'
[ "$(grep -c "^ +seed [12]: not proved within the check's budget \\(it got to x [0-9]+\\)$" -E "$tmp/tiny.out")" -eq 4 ] ||
  fail "not every seed said not proved within the budget:
$(cat "$tmp/tiny.out")"
expect "$tmp/tiny.out" "^Level 1 \(meadow\.level\) was not proved within the check's budget"
expect "$tmp/tiny.out" "the way through: not followed to the end within the check's budget"
expect "$tmp/tiny.out" "^ +[0-9]+ not played out within the check's budget$"
grep -Eq 'was not finished|stopped at x|Every level was finished' "$tmp/tiny.out" && fail "a level over its budget was called unfinished or finished:
$(cat "$tmp/tiny.out")"
# Off a terminal, no line of progress.
[ -s "$tmp/tiny.err" ] && fail "stderr off a terminal: $(head -c 300 "$tmp/tiny.err")"
# A budget that is not a whole number in range is refused before anything is read.
for wrong in 0 -5 abc 12x 99999999999999999999; do
  ZARVELL2_CHECK_BUDGET=$wrong "$check" "$tmp/tiny" >"$tmp/wrong.out" 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "ZARVELL2_CHECK_BUDGET=$wrong: status $status, expected 2"
  expect "$tmp/wrong.out" '^zarvell2-check: ZARVELL2_CHECK_BUDGET takes a whole number from 1 to [0-9]+$'
done

# On a terminal, a line of progress on stderr, written over in place and
# cleared before the results: the results themselves (stdout, to a file) hold none.
if command -v script >/dev/null; then
  script -qec "timeout -k 10 600 '$check' --seeds 1 '$tmp/tiny' >'$tmp/tty.out'" "$tmp/tty.log" >/dev/null 2>&1
  grep -q $'\r  searching level 1, seed 1, without c \.\.\.' "$tmp/tty.log" || fail "no line of progress on a terminal:
$(tr '\r' '|' <"$tmp/tty.log" | head -c 600)"
  grep -q 'human model c held on level 1, trial 1 of 20 \.\.\.' "$tmp/tty.log" || fail "no progress of the human model"
  # What the screen shows at the end: the last progress line blanked out.
  last=$(grep -av '^Script \(started\|done\) on' "$tmp/tty.log" | tr '\r' '\n' | tail -n 1 | tr -d ' ')
  [ -z "$last" ] || fail "the progress is left on the screen: '$last'"
  grep -q 'searching\|human model on' "$tmp/tty.out" && fail "progress in the results"
  expect "$tmp/tty.out" '^Every level was finished with c held on every seed tried\.$'
fi

[ "$failures" -eq 0 ] || exit 1
echo "zarvell2-check: the example pack 0, the pack with a gap 1 at its level and place, a level over its budget 1"
