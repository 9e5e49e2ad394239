#!/bin/sh
# Runs a fuzzer briefly from its seeds, in a fresh temporary folder so nothing is written into the repo.
# Usage: smoke.sh <fuzzer> <seed folder> <runs> <seconds>
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/zolk-fuzz-XXXXXX") || exit 1
mkdir "$work/corpus"
cp "$2"/* "$work/corpus/"
"$1" -runs="$3" -max_total_time="$4" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus"
status=$?
if [ "$status" -eq 0 ]; then
    rm -rf "$work"
else
    echo "fuzz smoke: failing input kept in $work" >&2
fi
exit "$status"
