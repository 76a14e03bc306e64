#!/usr/bin/env bash
# Printing into a PDF against ImageMagick, in the same run on the same files: the three
# 3840 x 2160 desktop pictures as PNG, `orvisto32 --print X.png --pdf OUT.pdf` (one A4 page,
# the picture lossless at full resolution, header and footer texts) against
# `convert X.png pdfa:OUT.pdf` (Debian's policy refuses the plain PDF coder). Every PDF of ours
# is checked with pdfinfo (one page) and pdfimages (the picture's own size).
# usage: bench/output/run-print-bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bin="$build/bin"
for tool in hyperfine convert pdfinfo pdfimages; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/debian-packages.txt)" >&2; exit 1; }
done
cmake --build "$build" --target orvisto32 make_bench_pictures >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_bench_pictures" "$work" 2>/dev/null
ov="$bin/orvisto32"
# A private settings store and runtime folder: the options' defaults (date and user line).
export ORVISTO_REGISTRY_DIR="$work/registry" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$ORVISTO_REGISTRY_DIR" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$ov" --convert --to png --out "$work" "$work"/desktop*.bmp >/dev/null

echo "== --print --pdf on 3840x2160 desktops"
for name in desktop desktop-text desktop-photo; do
    hyperfine --warmup 2 --runs 15 --export-json "$work/$name.json" \
        -n orvisto32 "$ov --print $work/$name.png --pdf $work/ov-$name.pdf --overwrite" \
        -n convert "convert $work/$name.png pdfa:$work/im-$name.pdf" >/dev/null
    pdfinfo "$work/ov-$name.pdf" | grep -Eq '^Pages: +1$' || { echo "$name: not one page" >&2; exit 1; }
    pdfimages -list "$work/ov-$name.pdf" | grep -Eq ' 3840 +2160 ' || { echo "$name: the picture lost pixels" >&2; exit 1; }
    python3 - "$name" "$work/$name.json" "$(stat -c %s "$work/ov-$name.pdf")" "$(stat -c %s "$work/im-$name.pdf")" <<'PY'
import json, sys
name, results, ov_size, im_size = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
r = {x["command"]: x["median"] for x in json.load(open(results))["results"]}
ov, im = r["orvisto32"], r["convert"]
print(f"{name}.png: time (median) orvisto32 {ov*1000:.0f} ms, convert {im*1000:.0f} ms, ratio {ov/im:.2f} (target <= 0.80); "
      f"size orvisto32 {ov_size/1024:.0f} KB, convert {im_size/1024:.0f} KB")
PY
done
