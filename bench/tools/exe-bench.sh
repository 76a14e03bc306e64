#!/usr/bin/env bash
# `orvisto32 --extract icons` against `wrestool -x --type=14` on two libraries built with
# mingw-w64: one with 300 icon groups of three images each (16, 32 and 48 pixels, 32-bit
# with alpha) and the small test library; then listing and decoding every grid cell
# (exe_cells_timing) against the same wrestool run. Ratios below 1 are faster than wrestool.
#   bench/tools/exe-bench.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$here/../../tests/tools/exe/make-exe-fixtures.sh" "$work/small" >/dev/null
# Ten different icons, cycled through 300 groups.
for i in $(seq 0 9); do
    for s in 16 32 48; do
        convert -size ${s}x${s} "plasma:fractal" -seed $((i * 3 + s)) -alpha set -channel A -fx "0.5+0.5*sin(i/3+$i)" +channel \
            -depth 8 "PNG32:i${i}_${s}.png"
    done
    icotool -c -o "icon$i.ico" -b 32 "i${i}_16.png" "i${i}_32.png" "i${i}_48.png"
done
{
    for g in $(seq 1 300); do
        echo "$g ICON \"icon$((g % 10)).ico\""
    done
} >many.rc
x86_64-w64-mingw32-windres -O coff -i many.rc -o many.res.o
echo '__declspec(dllexport) int value(void) { return 1; }' >lib.c
x86_64-w64-mingw32-gcc -s -shared -o many.dll lib.c many.res.o
# Group g (stored in number order, k = g - 1) came from icon(g % 10).ico; our files must be
# those icons byte for byte (wrestool's carry a few bytes more).
check_many() {
    for g in $(seq 1 300); do
        cmp -s "out-ov/many$((g - 1)).ico" "icon$((g % 10)).ico" || { echo "  many$((g - 1)).ico differs from icon$((g % 10)).ico" >&2; exit 1; }
    done
    echo "  all 300 .ico files are the icons that went in, byte for byte"
}
echo "many.dll: $(stat -c %s many.dll) bytes, $(wrestool -l --type=3 many.dll | wc -l) images in $(wrestool -l --type=14 many.dll | wc -l) groups"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
median() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][$2]['median'] * 1000)" "$1"; }

# The program's own start, for scale: the small library's time is mostly this.
hyperfine -N --warmup 3 --runs 20 --export-json "$work/start.json" "$build/bin/orvisto32 --version" >/dev/null
echo "orvisto32 --version (start and exit): $(median start.json 0) ms"
for dll in many.dll small/lib64.dll; do
    rm -rf out-ov out-wr
    mkdir -p out-ov out-wr
    hyperfine -N --warmup 3 --runs 20 --export-json "$work/run.json" \
        "$build/bin/orvisto32 --extract icons --overwrite --out $work/out-ov $dll" \
        "wrestool -x --type=14 -o $work/out-wr $dll" >/dev/null
    ov=$(median run.json 0)
    wr=$(median run.json 1)
    cells=$("$build/bench/exe_cells_timing" "$dll" 20)
    cells_ms=${cells%% ms*}
    echo "$dll: --extract icons ${ov} ms, wrestool ${wr} ms: $(ratio "$ov" "$wr")x (at most 1.5x); listing and decoding every cell ${cells}: $(ratio "$cells_ms" "$wr")x wrestool (at most 0.5x)"
    echo "  files written: ours $(ls out-ov | wc -l), wrestool $(ls out-wr | wc -l)"
    if [[ $dll == many.dll ]]; then check_many; fi
done
