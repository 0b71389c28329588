#!/usr/bin/env bash
# Replays the regression inputs, then fuzzes every target for SECONDS each
# (default 20), the targets side by side. A crash, a mismatch (the targets
# abort on one), a hang or a leak fails the run.
#   tests/fuzz/run.sh [SECONDS [TARGET...]]
# The corpus grows in build/fuzz/corpus/<target> from run to run; a failing
# input is kept in build/fuzz/artifacts/<target>/ and the log in
# build/fuzz/logs/<target>.log.
set -uo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-20}
shift || true
dir=build/fuzz/tests/fuzz
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for t in "$dir"/*_fuzz; do [ -x "$t" ] && targets+=("$(basename "$t")"); done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $dir: cmake --preset fuzz && cmake --build --preset fuzz -j8" >&2
  exit 1
fi

for name in "${targets[@]}"; do
  [ -x "$dir/$name" ] || { echo "no fuzz target $dir/$name" >&2; exit 1; }
done

failed=0
mkdir -p build/fuzz/logs
for name in "${targets[@]}"; do
  reg=tests/fuzz/regressions/$name
  if [ -d "$reg" ] && [ -n "$(ls -A "$reg")" ]; then
    if ! "$dir/$name" "$reg"/* >"build/fuzz/logs/$name.replay.log" 2>&1; then
      echo "FAIL $name: a regression input fails again" >&2
      grep -E 'MISMATCH|ERROR|Running:' -A4 "build/fuzz/logs/$name.replay.log" | head -n 40 >&2
      failed=1
    fi
  fi
done

pids=()
for name in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$name" "build/fuzz/artifacts/$name"
  "$dir/$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/artifacts/$name/" "build/fuzz/corpus/$name" \
    >"build/fuzz/logs/$name.log" 2>&1 &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  log=build/fuzz/logs/$name.log
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "ok   $name: $runs inputs in ${seconds}s"
  else
    echo "FAIL $name (log: $log, input: build/fuzz/artifacts/$name/)" >&2
    grep -E 'MISMATCH|ERROR|SUMMARY' -A6 "$log" | head -n 40 >&2
    failed=1
  fi
done
exit $failed
