#!/usr/bin/env bash
# The inspector's benchmarks on a private 3840 x 2160 Xvfb.
set -euo pipefail
build=${1:-build}
Xvfb :95 -screen 0 3840x2160x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=:95 "$build/bench/bench_inspector" --benchmark_min_time=0.5
