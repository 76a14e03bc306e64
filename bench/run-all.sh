#!/usr/bin/env bash
# Runs every benchmark: the Google Benchmark programs in BUILD/bench and the scripts
# (whole-command comparisons) in the benchmark folders.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
for b in "$build"/bench/bench_*; do
    # Some run only inside their folder's script, which starts the display they need or
    # hands them the file or window they measure.
    case "$(basename "$b")" in
    bench_minimal_window | bench_grab | bench_inspector | bench_recorder_timer | bench_avi_decode | bench_edit | bench_wait_active) continue ;;
    esac
    [[ -x "$b" ]] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2
done
for s in "$here"/*/*.sh; do
    echo "== $(basename "$(dirname "$s")")/$(basename "$s")"
    "$s" "$build"
done
