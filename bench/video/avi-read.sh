#!/usr/bin/env bash
# Reading the writer's video of N desktop-like 1920 x 1080 frames (default 1000): every frame
# decoded to RGB32 in memory against `ffmpeg -i x.avi -pix_fmt bgra -f null -`, and
# `--avi-extract --frame N/2` against ffmpeg selecting that frame, in the same run.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
n=${2:-1000}
cmake --build "$build" --target orvisto32 make_avi_frames bench_avi_decode >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/frames" "$tmp/registry"
export ORVISTO_REGISTRY_DIR=$tmp/registry
"$build/bin/make_avi_frames" "$tmp/frames" "$n" 2>/dev/null
"$build/bin/orvisto32" --avi-write --fps 10 --out "$tmp/x.avi" "$tmp/frames"
rm -rf "$tmp/frames"
half=$((n / 2))
for round in 1 2; do
    "$build/bench/bench_avi_decode" "$tmp/x.avi"
    /usr/bin/time -f "ffmpeg decode to bgra: %e s" ffmpeg -v error -i "$tmp/x.avi" -pix_fmt bgra -f null - 2>&1 | tail -1
    rm -f "$tmp/ours.bmp" "$tmp/ffmpeg.bmp"
    /usr/bin/time -f "orvisto32 --avi-extract frame $half: %e s" "$build/bin/orvisto32" --avi-extract "$tmp/x.avi" --frame "$half" --out "$tmp/ours.bmp" 2>&1 | tail -1
    /usr/bin/time -f "ffmpeg select frame $half: %e s" ffmpeg -v error -i "$tmp/x.avi" -vf "select=eq(n\,$half)" -fps_mode passthrough -frames:v 1 "$tmp/ffmpeg.bmp" 2>&1 | tail -1
done
compare -metric AE "$tmp/ours.bmp" "$tmp/ffmpeg.bmp" null: 2>&1 | sed 's/^/differing pixels: /'
echo
