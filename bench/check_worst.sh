#!/usr/bin/env bash
# Wall time of zarvell2-check on the largest levels the format allows: prints figures, asserts nothing.
#
# Run from the folder that holds data/, with one checker or more, each run in
# turn on the same packs so their figures can be compared:
#   bench/check_worst.sh build/zarvell2-check [other/zarvell2-check ...]
# SEEDS (default "1 3") lists the --seeds values tried. Each case is one level:
#   flat      end 200000 (the most), flat ground all the way, nothing on it
#   gap       the same with one gap near the end that no jump crosses
#   crowded   the flat level with its table full: 554 shellers beside its 46 platforms
# LIMIT (default 1800) stops a run after that many seconds, shown as ">LIMIT".
set -u
SEEDS=${SEEDS:-1 3}
LIMIT=${LIMIT:-1800}
[ $# -ge 1 ] || { sed -n '3,13p' "$0" >&2; exit 2; }
[ -f data/art/lvl2_g5.png ] || { echo "run from the folder that holds data/" >&2; exit 2; }
TMP=$(mktemp -d /tmp/zarvell2-check-bench-XXXXXX)
trap 'rm -rf "$TMP"' EXIT

# One level: the game's widest ground piece (4420 x 90) end to end from x 0
# past the end at 200000. $1: the pack's folder; $2: the x of a gap (none if
# empty); $3: shellers on each piece but the first.
make_level() {
  local dir=$1 gap=$2 shellers=$3 x n=0
  mkdir -p "$dir"
  printf 'zarvell2-pack 1\nname Worst case\nauthor The benchmark\nlevel long.level\n' >"$dir/pack.txt"
  {
    printf 'zarvell2-level 1\ncard data/art/lvl1.png\nsky data/art/sky-right_all-1.png\n'
    printf 'end 200000\nstart 150 405 feet\ncard-time 0\nspeeds 3\n'
    for ((x = 0; x < 201000; x += 4420)); do
      # The gap: the piece there is left out, 4420 pixels that no jump crosses.
      [ -n "$gap" ] && [ "$x" -le "$gap" ] && [ $((x + 4420)) -gt "$gap" ] && continue
      if [ "$n" -eq 0 ]; then
        printf 'row %d 405 data/art/lvl2_g5.png 0\n' "$x"
      else
        printf 'row %d 405 data/art/lvl2_g5.png %d line\n' "$x" "$shellers"
      fi
      n=$((n + 1))
    done
  } >"$dir/long.level"
}
make_level "$TMP/flat" "" 0
make_level "$TMP/gap" 190000 0
make_level "$TMP/crowded" "" 12
# 45 pieces after the first carry 12 each: 540 shellers; two more on the first
# piece's neighbour fill the table to 46 + 554 = 600 entries.
sed -i '0,/lvl2_g5.png 12 line/s//lvl2_g5.png 26 line/' "$TMP/crowded/long.level"

printf '%-10s %-6s' case seeds
for check in "$@"; do printf ' %24s' "$(basename "$(dirname "$(realpath "$check")")")/$(basename "$check")"; done
printf '\n'
for case in flat gap crowded; do
  for seeds in $SEEDS; do
    printf '%-10s %-6s' "$case" "$seeds"
    for check in "$@"; do
      start=$(date +%s.%N)
      timeout -k 10 "$LIMIT" "$check" --seeds "$seeds" "$TMP/$case" >"$TMP/out" 2>&1
      status=$?
      end=$(date +%s.%N)
      if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        printf ' %24s' ">$LIMIT s"
      else
        printf ' %24s' "$(echo "$start $end" | awk '{ printf "%.1f s", $2 - $1 }') (status $status)"
      fi
    done
    printf '\n'
  done
done
