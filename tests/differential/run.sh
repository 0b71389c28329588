#!/usr/bin/env bash
# The long differential run: CASES cases for each library (default 1000000),
# seed SEED (default: the time). Builds the two programs in the release tree
# first. A mismatch stops with the case and exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/../.."
cases=${1:-1000000}
seed=${2:-$(date +%s)}
cmake --build --preset release --target differential_tarn6 differential_fell -j"$(nproc)" >/dev/null
for lib in tarn6 fell; do
  build/release/tests/differential/differential_$lib "$cases" "$seed"
done
echo "total: $((2 * cases)) cases, seed $seed, no mismatch"
