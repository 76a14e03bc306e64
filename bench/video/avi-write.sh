#!/usr/bin/env bash
# `orvisto32 --avi-write` of N desktop-like 1920 x 1080 24-bit frames against ffmpeg writing
# the same frames as uncompressed 8-bit palette AVI, both followed by a flush of the file to
# disk, in the same run; wall time and peak memory (GNU time). N defaults to 1000 (6 GB of
# frames in a temporary folder).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
n=${2:-1000}
cmake --build "$build" --target orvisto32 make_avi_frames >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/frames" "$tmp/registry"
"$build/bin/make_avi_frames" "$tmp/frames" "$n"
export ORVISTO_REGISTRY_DIR=$tmp/registry
measure() { # label, command...
    local label=$1
    shift
    sync
    /usr/bin/time -f "$label %e s %M KB" "$@" 2>&1 >/dev/null | tail -1
}
for round in 1 2; do
    rm -f "$tmp/ours.avi" "$tmp/ffmpeg.avi"
    measure "ffmpeg round $round:" sh -c "ffmpeg -v error -framerate 10 -i '$tmp/frames/%08d.bmp' -c:v rawvideo -pix_fmt pal8 '$tmp/ffmpeg.avi' && sync '$tmp/ffmpeg.avi'"
    measure "orvisto32 round $round:" "$build/bin/orvisto32" --avi-write --fps 10 --out "$tmp/ours.avi" "$tmp/frames"
done
ls -l "$tmp/ours.avi" "$tmp/ffmpeg.avi"
ffprobe -v error -count_packets -show_entries stream=width,height,r_frame_rate,nb_read_packets -of compact "$tmp/ours.avi"
