#!/usr/bin/env bash
# The recorder's timer at 100 ms, 1152 x 864 grabber, 10 s, on a private 1280 x 1024 Xvfb.
set -euo pipefail
build=${1:-build}
cmake --build "$build" --target bench_recorder_timer >/dev/null
Xvfb :94 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=:94 "$build/bench/bench_recorder_timer"
