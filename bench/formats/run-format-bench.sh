#!/usr/bin/env bash
# Picture-format speed against the usual tools, measured in the same run on the same files:
#   1. three 3840 x 2160 desktop pictures (widgets; much text; flat areas with a photo window),
#      BMP -> PNG from the command line vs. ImageMagick convert (time and file size)
#   2. 40 photo-like 2000 x 1500 JPEGs -> PNG in one command vs. mogrify (time and size)
#   3. JPEG encoding at quality 90 vs. tjbench of libjpeg-turbo
# Every PNG written is checked with pngcheck, the desktop ones also pixel by pixel.
# usage: bench/formats/run-format-bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bin="$build/bin"
for tool in hyperfine convert mogrify compare pngcheck tjbench; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/debian-packages.txt)" >&2; exit 1; }
done
cmake --build "$build" --target orvisto32 make_bench_pictures formats_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_bench_pictures" "$work" 2>/dev/null
ov="$bin/orvisto32"

# Fails the run when a PNG does not pass pngcheck.
check_png() {
    local out
    out=$(pngcheck -q "$@" 2>&1) || { echo "pngcheck failed: $out" >&2; exit 1; }
}

echo "== 1. desktop 3840x2160 BMP -> PNG"
for name in desktop desktop-text desktop-photo; do
    hyperfine --warmup 3 --runs 30 --export-json "$work/$name.json" \
        -n orvisto32 "$ov --convert --to png --overwrite --out $work/ov $work/$name.bmp" \
        -n convert "convert $work/$name.bmp $work/im-$name.png" >/dev/null
    check_png "$work/ov/$name.png"
    diff=$(compare -metric AE "$work/$name.bmp" "$work/ov/$name.png" null: 2>&1 || true)
    [[ "$diff" == 0 ]] || { echo "$name.png differs from the BMP in $diff pixels" >&2; exit 1; }
    python3 - "$name" "$work/$name.json" "$(stat -c %s "$work/ov/$name.png")" "$(stat -c %s "$work/im-$name.png")" <<'PY'
import json, sys
# Medians: the machine is shared, and a busy neighbour should not decide the figure.
name, results, ov_size, im_size = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
r = {x["command"]: x["median"] for x in json.load(open(results))["results"]}
ov, im = r["orvisto32"], r["convert"]
print(f"{name}.bmp: time (median) orvisto32 {ov*1000:.0f} ms, convert {im*1000:.0f} ms, ratio {ov/im:.2f} (target <= 0.30); "
      f"size orvisto32 {ov_size/1024:.0f} KB, convert {im_size/1024:.0f} KB, ratio {ov_size/im_size:.3f} (target <= 1.00)")
PY
done

echo "== 2. 40 photo-like 2000x1500 JPEGs -> PNG"
mkdir -p "$work/m"
hyperfine --warmup 1 --runs 3 --export-json "$work/batch.json" \
    --prepare "rm -rf $work/ovb $work/m && mkdir -p $work/m && cp $work/photos/*.jpg $work/m/" \
    -n orvisto32 "$ov --convert --to png --out $work/ovb $work/photos/*.jpg" \
    -n mogrify "mogrify -format png $work/m/*.jpg" >/dev/null
# The last prepare step removed orvisto32's files: write them once more for the sizes.
"$ov" --convert --to png --out "$work/ovb" "$work"/photos/*.jpg
check_png "$work"/ovb/*.png
python3 - "$work/batch.json" "$(cat "$work"/ovb/*.png | wc -c)" "$(cat "$work"/m/*.png | wc -c)" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
ov_size, mg_size = int(sys.argv[2]), int(sys.argv[3])
print(f"time (median): orvisto32 {r['orvisto32']:.2f} s, mogrify {r['mogrify']:.2f} s, ratio {r['orvisto32']/r['mogrify']:.3f} (target <= 0.12); "
      f"size orvisto32 {ov_size/2**20:.1f} MB, mogrify {mg_size/2**20:.1f} MB, ratio {ov_size/mg_size:.3f} (target <= 1.00)")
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
