#!/usr/bin/env bash
# Pixel operations against ImageMagick timing itself, one thread, on the same 3840 x 2160
# pictures in the same run (three desktops: widgets, text, a photo window):
#   convert -limit thread 1 -bench 10 desk.mpc OP null:
# and the command line: orvisto32 --edit grey vs. convert -colorspace gray -type TrueColor.
# usage: bench/document/run-edit-bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
for tool in hyperfine convert; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/debian-packages.txt)" >&2; exit 1; }
done
cmake --build "$build" --target orvisto32 make_bench_pictures bench_edit >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/make_bench_pictures" "$work" 2>/dev/null
export ORVISTO_REGISTRY_DIR="$work/registry" XDG_RUNTIME_DIR="$work"

# Our operation, ImageMagick's counterpart, the target ratio.
ops=(
    "mirror-h|-flop|0.5"
    "mirror-v|-flip|0.5"
    "rotate|-rotate 90|0.6"
    "invert|-negate|0.5"
    "grey|-colorspace gray|0.5"
    "lighter|-evaluate add 5.88%|0.5"
    "contrast|-evaluate add 5.88%|0.5"
    "scale-50|-scale 50%|0.5"
    "smooth|-morphology Convolve 3x3:1,1,1,2,0,1,0,2,1|0.5"
    "smooth-100|-morphology Convolve 3x3:1,1,1,2,0,1,0,2,1|1.0"
)
for name in desktop desktop-text desktop-photo; do
    echo "== $name.bmp (3840x2160, held as a 32-bit capture)"
    convert "$work/$name.bmp" "$work/desk.mpc"
    ours=$("$build/bench/bench_edit" "$work/$name.bmp" 10)
    for entry in "${ops[@]}"; do
        IFS='|' read -r op im target <<<"$entry"
        # -bench reports iterations per second of the whole run.
        # shellcheck disable=SC2086
        ips=$(convert -limit thread 1 -bench 10 "$work/desk.mpc" $im null: 2>&1 | sed -n 's/.* \([0-9.]*\)ips.*/\1/p' | tail -1)
        ms=$(awk -v op="$op" '$1 == op { print $2 }' <<<"$ours")
        awk -v op="$op" -v ms="$ms" -v ips="$ips" -v im="$im" -v t="$target" 'BEGIN {
            imms = 1000 / ips; r = ms / imms;
            printf "%-11s %7.1f ms   convert %-46s %7.1f ms   ratio %.2f (target <= %s)%s\n",
                   op, ms, im, imms, r, t, (r <= t ? "" : "  MISSED") }'
    done
    hyperfine --warmup 2 --runs 10 --export-json "$work/cli.json" \
        -n orvisto32 "$build/bin/orvisto32 --edit grey --overwrite --out $work/o.bmp $work/$name.bmp" \
        -n convert "convert $work/$name.bmp -colorspace gray -type TrueColor $work/im.bmp" >/dev/null
    python3 - "$work/cli.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
ov, im = r["orvisto32"], r["convert"]
print(f"--edit grey: orvisto32 {ov*1000:.0f} ms, convert {im*1000:.0f} ms, ratio {ov/im:.2f} (target <= 0.5)")
PY
done
