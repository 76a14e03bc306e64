#!/usr/bin/env bash
# Runs every benchmark: the Google Benchmark programs in BUILD/bench and the scripts
# (whole-command comparisons) in the benchmark folders.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
for b in "$build"/bench/bench_*; do
    [[ -x "$b" && "$(basename "$b")" != bench_minimal_window ]] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2
done
for s in "$here"/*/*.sh; do
    echo "== $(basename "$(dirname "$s")")/$(basename "$s")"
    "$s" "$build"
done
