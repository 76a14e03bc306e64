#!/usr/bin/env bash
# orvisto32 --capture desktop --out shot.png against scrot on the same 3840 x 2160 screen,
# in one hyperfine run per screen; then the file sizes. The screens are the desktop pictures
# of the format benchmark (widgets; much text; flat areas with a photo window) shown on the
# root window. Each PNG is checked with pngcheck and against the picture shown.
set -euo pipefail
build=${1:-build}
for tool in Xvfb display hyperfine scrot pngcheck compare; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/debian-packages.txt)" >&2; exit 1; }
done
cmake --build "$build" --target orvisto32 make_bench_pictures >/dev/null
tmp=$(mktemp -d)
# Without -noreset the server goes back to a black screen whenever its last client leaves,
# and every tool would capture black.
# The server picks a free display itself: a fixed number may belong to another run.
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp -noreset 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT
"$build/bin/make_bench_pictures" "$tmp" 2>/dev/null
for _ in $(seq 50); do [[ -s "$tmp/display" ]] && break; sleep 0.1; done
[[ -s "$tmp/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")" ORVISTO_REGISTRY_DIR="$tmp/registry"
for name in desktop desktop-text desktop-photo; do
    # Sets the root window's background and leaves (with a non-zero status, which is normal).
    display -window root "$tmp/$name.bmp" || true
    # Xvfb answers a new client's connection setup only after a pause of about 150 ms when the
    # previous client has just gone; the pause before each run keeps that out of both figures.
    hyperfine --warmup 2 --runs 15 --prepare 'sleep 0.3' --export-json "$tmp/capture.json" \
        -n scrot "scrot -o $tmp/scrot.png" \
        -n orvisto32 "$build/bin/orvisto32 --capture desktop --overwrite --out $tmp/ov.png" >/dev/null
    out=$(pngcheck -q "$tmp/ov.png" 2>&1) || { echo "pngcheck failed: $out" >&2; exit 1; }
    diff=$(compare -metric AE "$tmp/$name.bmp" "$tmp/ov.png" null: 2>&1 || true)
    [[ "$diff" == 0 ]] || { echo "the capture of $name differs from the screen in $diff pixels" >&2; exit 1; }
    python3 - "$tmp" "$name" <<'PY'
import json, os, sys
t, name = sys.argv[1], sys.argv[2]
r = {x["command"]: x["median"] for x in json.load(open(f"{t}/capture.json"))["results"]}
ov, sc = os.path.getsize(f"{t}/ov.png"), os.path.getsize(f"{t}/scrot.png")
print(f"{name}: time (median) orvisto32 {r['orvisto32']*1000:.0f} ms, scrot {r['scrot']*1000:.0f} ms, "
      f"ratio {r['orvisto32'] / r['scrot']:.2f} (target <= 0.35); "
      f"size orvisto32 {ov/1024:.0f} KB, scrot {sc/1024:.0f} KB, ratio {ov / sc:.2f} (target <= 1.00)")
PY
done
