#!/usr/bin/env bash
# Copies the source as a clean clone of it would be now: the files git knows
# and new ones it does not ignore, without any build folder.
# Usage: clean_copy.sh <new folder>, run from the source folder.
set -euo pipefail
mkdir -p "$1"
git ls-files -z --cached --others --exclude-standard | tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$1"
