#!/usr/bin/env bash
# Replays the regression inputs, then fuzzes every target for SECONDS each
# (default 20). A crash or a mismatch (the targets abort on one) fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-20}
dir=build/fuzz/tests/fuzz
for t in "$dir"/*_fuzz; do
  name=$(basename "$t")
  reg=tests/fuzz/regressions/$name
  if [ -d "$reg" ] && [ -n "$(ls -A "$reg")" ]; then
    "$t" "$reg"/*
  fi
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  "$t" -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>&1 | tail -n 3
done
