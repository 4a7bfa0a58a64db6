#!/usr/bin/env bash
# The game's command line, on the real program: what each option prints, where, and the exit status.
# Usage: command_line_test.sh <zarvell2 binary> <version>
set -u
game=$1
version=$2
tmp=$(mktemp -d /tmp/zarvell2-options-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failures=0

# Each case: arguments | exit status | first line of stdout | first line of stderr | stdout has the usage | stderr has the usage
# (a pattern for grep -E, or "" for an empty stream).
cases=(
  "--help|0|^Usage: zarvell2 \[OPTION\]\.\.\.$||yes|no"
  "-h|0|^Usage: zarvell2 \[OPTION\]\.\.\.$||yes|no"
  "--version|0|^zarvell2 ${version//./\\.}$||no|no"
  "--vers|0|^zarvell2 ${version//./\\.}$||no|no"
  "--windowed --help|0|^Usage: zarvell2||yes|no"
  "--fullscreen|2||^zarvell2: unknown option '--fullscreen'$|no|yes"
  "-x|2||^zarvell2: unknown option '-x'$|no|yes"
  "--check examples/first-steps|2||^zarvell2: unknown option '--check' \(to check a level pack, run zarvell2-check PACK\)$|no|yes"
  "-wq|2||^zarvell2: unknown option '-q'$|no|yes"
  "--help=all|2||^zarvell2: option '--help' takes no argument$|no|yes"
  "level2|2||^zarvell2: unexpected argument 'level2'$|no|yes"
  "--windowed extra|2||^zarvell2: unexpected argument 'extra'$|no|yes"
  "--play|2||^zarvell2: option '--play' needs a file name$|no|yes"
  "--record|2||^zarvell2: option '--record' needs a file name$|no|yes"
  "--fast|2||^zarvell2: --fast goes with --play$|no|yes"
  "--record a.demo --play b.demo|2||^zarvell2: --record and --play cannot go together$|no|yes"
  "--fast=yes --play a.demo|2||^zarvell2: option '--fast' takes no argument$|no|yes"
  "--settings /nonexistent/s.conf --keys|0|^Settings in effect: the defaults \(there is no /nonexistent/s.conf yet\)$||no|no"
  "--settings|2||^zarvell2: option '--settings' needs a file name$|no|yes"
  "--keys=all|2||^zarvell2: option '--keys' takes no argument$|no|yes"
  "--play /nonexistent/a.demo|2||^zarvell2: demo /nonexistent/a.demo: it cannot be opened \(No such file or directory\)$|no|no"
  "--levels|2||^zarvell2: option '--levels' needs a level pack's folder or a level file$|no|yes"
  "--levels /nonexistent/pack|2||^zarvell2: /nonexistent/pack: it cannot be opened \(No such file or directory\)$|no|no"
  "--speed 49|2||^zarvell2: --speed takes a whole number from 50 to 100 \(percent\), not '49'$|no|yes"
  "--speed 101|2||^zarvell2: --speed takes a whole number from 50 to 100 \(percent\), not '101'$|no|yes"
  "--speed 75%|2||^zarvell2: --speed takes a whole number from 50 to 100 \(percent\), not '75%'$|no|yes"
  "--speed|2||^zarvell2: option '--speed' needs a number$|no|yes"
  "--verify|2||^zarvell2: option '--verify' needs a file name$|no|yes"
  "--json|2||^zarvell2: --json goes with --verify$|no|yes"
  "--verify a.demo --play b.demo|2||^zarvell2: --verify goes alone, without --play or --record$|no|yes"
  "--json=yes --verify a.demo|2||^zarvell2: option '--json' takes no argument$|no|yes"
  "--verify /nonexistent/a.demo|2||^zarvell2: demo /nonexistent/a.demo: it cannot be opened \(No such file or directory\)$|no|no"
  "--verify /nonexistent/a.demo --json|2|^\{\"file\":\"/nonexistent/a.demo\",\"replay\":\"not a demo\",|^zarvell2: demo /nonexistent/a.demo: it cannot be opened|no|no"
  "--verify --json /nonexistent/a.demo|2|^\{\"file\":\"/nonexistent/a.demo\",\"replay\":\"not a demo\",|^zarvell2: demo /nonexistent/a.demo: it cannot be opened|no|no"
)

check() {
  echo "FAIL [$1]: $2" >&2
  failures=$((failures + 1))
}

for c in "${cases[@]}"; do
  IFS='|' read -r args status out err out_usage err_usage <<<"$c"
  # No display and no sound device: an option that started the game by mistake fails fast.
  read -ra argv <<<"$args"
  SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    timeout -k 5 20 "$game" "${argv[@]}" >"$tmp/out" 2>"$tmp/err"
  got=$?
  [ "$got" -eq "$status" ] || check "$args" "exit status $got, expected $status"
  for stream in out err; do
    file=$tmp/$stream
    if [ "$stream" = out ]; then want=$out usage=$out_usage; else want=$err usage=$err_usage; fi
    if [ -z "$want" ] && [ "$usage" = no ]; then
      [ ! -s "$file" ] || check "$args" "std$stream is not empty: $(head -n2 "$file")"
      continue
    fi
    [ -z "$want" ] || head -n1 "$file" | grep -Eq "$want" || check "$args" "std$stream starts '$(head -n1 "$file")', expected /$want/"
    if [ "$usage" = yes ]; then
      # The whole usage: every option and where to report bugs.
      for line in '--windowed' '--record FILE' '--play FILE' '--fast' '--levels PACK' '--settings FILE' '--keys' '--help' '--version' 'Report bugs to <support@zarvell2\.example>'; do
        grep -q -e "$line" "$file" || check "$args" "the usage on std$stream lacks $line"
      done
      [ "$stream" = err ] && [ "$(grep -c '^zarvell2: ' "$file")" -ne 1 ] && check "$args" "more than one line of error"
    fi
  done
done

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "command line: ${#cases[@]} cases, each with the right output and exit status"
