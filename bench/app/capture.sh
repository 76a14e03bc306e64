#!/usr/bin/env bash
# orvisto32 --capture desktop --out shot.png against scrot on the same 3840 x 2160 screen,
# taking turns run by run; then the file sizes. The screens are the desktop pictures
# of the format benchmark (widgets; much text; flat areas with a photo window) shown on the
# root window. Each PNG is checked with pngcheck and against the picture shown.
set -euo pipefail
build=${1:-build}
for tool in Xvfb display python3 scrot pngcheck compare; do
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
    # The two tools take turns, run by run, and the figure is the median of each pair's ratio:
    # on a shared machine the load changes within seconds, and a block of runs of one tool
    # followed by a block of the other would weigh it into one side only. Xvfb answers a new
    # client's connection setup only after a pause of about 150 ms when the previous client
    # has just gone; the pause before each run keeps that out of both figures.
    python3 - "$tmp" "$name" "$build/bin/orvisto32" <<'PY'
import os, statistics, subprocess, sys, time
t, name, ov_bin = sys.argv[1], sys.argv[2], sys.argv[3]
commands = {"scrot": ["scrot", "-o", f"{t}/scrot.png"],
            "orvisto32": [ov_bin, "--capture", "desktop", "--overwrite", "--out", f"{t}/ov.png"]}
def run(argv):
    time.sleep(0.3)
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start
for _ in range(2):
    for argv in commands.values():
        run(argv)
times = {k: [] for k in commands}
for _ in range(21):
    for k, argv in commands.items():
        times[k].append(run(argv))
ratio = statistics.median(o / s for o, s in zip(times["orvisto32"], times["scrot"]))
ov, sc = (statistics.median(times[k]) for k in ("orvisto32", "scrot"))
ov_size, sc_size = os.path.getsize(f"{t}/ov.png"), os.path.getsize(f"{t}/scrot.png")
print(f"{name}: time (median) orvisto32 {ov*1000:.0f} ms, scrot {sc*1000:.0f} ms, "
      f"ratio (median of 21 pairs) {ratio:.2f} (target <= 0.35); "
      f"size orvisto32 {ov_size/1024:.0f} KB, scrot {sc_size/1024:.0f} KB, ratio {ov_size / sc_size:.2f} (target <= 1.00)")
PY
    out=$(pngcheck -q "$tmp/ov.png" 2>&1) || { echo "pngcheck failed: $out" >&2; exit 1; }
    diff=$(compare -metric AE "$tmp/$name.bmp" "$tmp/ov.png" null: 2>&1 || true)
    [[ "$diff" == 0 ]] || { echo "the capture of $name differs from the screen in $diff pixels" >&2; exit 1; }
done
