#!/usr/bin/env bash
# orvisto32 --capture desktop --out shot.png against scrot on the same 3840 x 2160
# desktop-like screen, in one hyperfine run; then the file sizes.
set -euo pipefail
build=${1:-build}
tmp=$(mktemp -d)
Xvfb :95 -screen 0 3840x2160x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb $viewer 2>/dev/null || true; rm -rf "$tmp"' EXIT
viewer=
sleep 1
export DISPLAY=:95 ORVISTO_REGISTRY_DIR="$tmp/registry"
# Something desktop-like on the screen: windows, text and flat areas.
convert -size 3840x2160 xc:'#2d3e50' \
    -fill '#ecf0f1' -draw 'rectangle 200,150 1900,1300' -fill '#3498db' -draw 'rectangle 200,150 1900,200' \
    -fill '#ffffff' -draw 'rectangle 2000,300 3600,1900' -fill black -pointsize 22 \
    -draw "text 2050,360 '$(printf 'Lorem ipsum dolor sit amet, consectetur adipiscing elit %.0s' {1..2})'" \
    -draw "text 250,260 'Datei  Bearbeiten  Ansicht  Extras  Optionen  Fenster  Hilfe'" \
    "$tmp/desk.png"
display -window root "$tmp/desk.png" &
viewer=$!
sleep 2
# Xvfb answers a new client's connection setup only after a pause of about 150 ms when the
# previous client has just gone; the pause before each run keeps that out of both figures.
hyperfine --warmup 2 --runs 15 --prepare 'sleep 0.3' --export-json "$tmp/capture.json" \
    -n scrot "scrot -o $tmp/scrot.png" \
    -n orvisto32 "$build/bin/orvisto32 --capture desktop --out $tmp/ov.png"
python3 - "$tmp" <<'PY'
import json, os, sys
t = sys.argv[1]
r = {x["command"]: x["median"] for x in json.load(open(f"{t}/capture.json"))["results"]}
print(f"time orvisto32/scrot: {r['orvisto32'] / r['scrot']:.2f}x (target: at most 0.5x)")
print(f"size orvisto32/scrot: {os.path.getsize(f'{t}/ov.png') / os.path.getsize(f'{t}/scrot.png'):.2f}x (target: at most 1.15x)")
PY
