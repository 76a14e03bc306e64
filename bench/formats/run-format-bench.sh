#!/usr/bin/env bash
# Picture-format speed against the usual tools, measured in the same run on the same files:
#   1. a 3840 x 2160 desktop capture, BMP -> PNG from the command line vs. ImageMagick convert
#      (time and file size)
#   2. 40 photo-like 2000 x 1500 JPEGs -> PNG in one command vs. mogrify
#   3. JPEG encoding at quality 90 vs. tjbench of libjpeg-turbo
# usage: bench/formats/run-format-bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bin="$build/bin"
for tool in hyperfine convert mogrify tjbench; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/debian-packages.txt)" >&2; exit 1; }
done
cmake --build "$build" --target orvisto32 make_bench_pictures formats_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_bench_pictures" "$work" 2>/dev/null
ov="$bin/orvisto32"

echo "== 1. desktop 3840x2160 BMP -> PNG"
hyperfine --warmup 3 --runs 30 --export-json "$work/png.json" \
    -n orvisto32 "$ov --convert --to png --overwrite --out $work/ov $work/desktop.bmp" \
    -n convert "convert $work/desktop.bmp $work/im.png"
ov_size=$(stat -c %s "$work/ov/desktop.png")
im_size=$(stat -c %s "$work/im.png")
python3 - "$work/png.json" "$ov_size" "$im_size" <<'PY'
import json, sys
# Medians: the machine is shared, and a busy neighbour should not decide the figure.
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
ov, im = r["orvisto32"], r["convert"]
print(f"time (median): orvisto32 {ov*1000:.0f} ms, convert {im*1000:.0f} ms, ratio {ov/im:.2f} (target <= 0.50)")
print(f"size: orvisto32 {int(sys.argv[2])} B, convert {int(sys.argv[3])} B, ratio {int(sys.argv[2])/int(sys.argv[3]):.3f} (target <= 1.15)")
PY

echo "== 2. 40 photo-like 2000x1500 JPEGs -> PNG"
mkdir -p "$work/m"
hyperfine --warmup 1 --runs 3 --export-json "$work/batch.json" \
    --prepare "rm -rf $work/ovb $work/m && mkdir -p $work/m && cp $work/photos/*.jpg $work/m/" \
    -n orvisto32 "$ov --convert --to png --out $work/ovb $work/photos/*.jpg" \
    -n mogrify "mogrify -format png $work/m/*.jpg"
python3 - "$work/batch.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(f"time (median): orvisto32 {r['orvisto32']:.2f} s, mogrify {r['mogrify']:.2f} s, ratio {r['orvisto32']/r['mogrify']:.2f} (target <= 0.70)")
PY

echo "== 3. JPEG encoding at quality 90"
convert "$work/photos/photo_00.jpg" "$work/photo.ppm"
# Same pixel layout as ours (BGRX rows), 4:2:0, accurate DCT: tjbench's compression rate.
tj=$(tjbench "$work/photo.ppm" 90 -subsamp 420 -bgrx -benchtime 3 -warmup 1 -quiet 2>/dev/null | awk '/^BGRX/ {print $7; exit}')
ours=$("$bin/formats_bench" --benchmark_filter=BM_JpegEncodeQuality90 --benchmark_format=json 2>/dev/null \
    | python3 -c 'import json,sys; print(json.load(sys.stdin)["benchmarks"][0]["Mpixels/s"])')
python3 - "$ours" "$tj" <<'PY'
import sys
ours, tj = float(sys.argv[1]), float(sys.argv[2])
print(f"encode: orvisto {ours:.1f} Mpixels/s, tjbench {tj:.1f} Mpixels/s, ratio {ours/tj:.2f} (target >= 0.80)")
PY
