#!/usr/bin/env bash
# Batch speed against the usual tools, measured in the same run on the same files:
#   1. thumbnails 120x150 of 40 photo-like 2000x1500 JPEGs: --thumbnails vs. vipsthumbnail
#   2. the same as 40 BMPs (bitmap thumbnails) vs. vipsthumbnail
#   3. --convert-folder of the 40 BMPs to JPG vs. mogrify -format jpg -quality 90
# Every thumbnail is checked with identify for its exact size.
# usage: bench/batch/run-batch-bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bin="$build/bin"
for tool in hyperfine vipsthumbnail mogrify identify convert; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/debian-packages.txt)" >&2; exit 1; }
done
cmake --build "$build" --target orvisto32 make_bench_pictures >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_bench_pictures" "$work" 2>/dev/null
ov="$bin/orvisto32"
mkdir -p "$work/bmp"
for f in "$work"/photos/*.jpg; do convert "$f" -type TrueColor "BMP3:$work/bmp/$(basename "${f%.jpg}").bmp"; done

ratio() { # json name-a name-b target label
    python3 - "$@" <<'PY'
import json, sys
path, a, b, target, label = sys.argv[1:6]
res = {x["command"]: x for x in json.load(open(path))["results"]}
r = {k: v["median"] for k, v in res.items()}
cpu = {k: v["user"] + v["system"] for k, v in res.items()}
print(f"{label}: time (median) {a} {r[a]:.2f} s, {b} {r[b]:.2f} s, ratio {r[a]/r[b]:.2f} (target <= {target}); "
      f"cpu {a} {cpu[a]:.2f} s, {b} {cpu[b]:.2f} s")
PY
}

check_sizes() { # folder pattern
    local bad
    bad=$(identify -format '%wx%h\n' "$1"/$2 | grep -vc '^120x150$' || true)
    [[ "$bad" == 0 ]] || { echo "$bad thumbnails in $1 are not 120x150" >&2; exit 1; }
}

echo "== 1. 40 JPEGs 2000x1500 -> thumbnails 120x150"
hyperfine --warmup 2 --runs 15 --export-json "$work/tj.json" \
    -n orvisto32 "$ov --thumbnails --out $work/tj --overwrite --size 120x150 $work/photos/*.jpg" \
    -n vipsthumbnail "vipsthumbnail --size 120x150 -o $work/vj/%s.jpg $work/photos/*.jpg" \
    --prepare "mkdir -p $work/vj" >/dev/null
check_sizes "$work/tj" "*.jpg"
ratio "$work/tj.json" orvisto32 vipsthumbnail 0.6 "JPEG thumbnails"

echo "== 2. 40 BMPs 2000x1500 -> thumbnails 120x150"
hyperfine --warmup 1 --runs 5 --export-json "$work/tb.json" \
    -n orvisto32 "$ov --thumbnails --out $work/tb --overwrite --size 120x150 $work/bmp/*.bmp" \
    -n vipsthumbnail "vipsthumbnail --size 120x150 -o $work/vb/%s.jpg $work/bmp/*.bmp" \
    --prepare "mkdir -p $work/vb" >/dev/null
check_sizes "$work/tb" "*.bmp"
ratio "$work/tb.json" orvisto32 vipsthumbnail 1.0 "bitmap thumbnails"

echo "== 3. --convert-folder of 40 BMPs to JPG"
hyperfine --warmup 1 --runs 3 --export-json "$work/cf.json" \
    --prepare "rm -rf $work/cf $work/m && mkdir -p $work/m && cp $work/bmp/*.bmp $work/m/" \
    -n orvisto32 "$ov --convert-folder $work/bmp --from bmp --to jpg --out $work/cf" \
    -n mogrify "mogrify -format jpg -quality 90 $work/m/*.bmp" >/dev/null
ratio "$work/cf.json" orvisto32 mogrify 0.5 "folder conversion"
