#!/usr/bin/env bash
# GrabDesktop of a 3840 x 2160 screen against QScreen::grabWindow, on a private Xvfb.
set -euo pipefail
build=${1:-build}
Xvfb :96 -screen 0 3840x2160x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=:96 "$build/bench/bench_grab" --benchmark_min_time=0.5
