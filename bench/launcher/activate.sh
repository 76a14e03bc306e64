#!/usr/bin/env bash
# ovlaunch32 --use until _NET_ACTIVE_WINDOW names orvisto32's main window, against
# `xdotool windowactivate --sync` on the same window, in one hyperfine run per starting state:
# the main window minimised, and the main window covered by another active window.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tmp=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$tmp"' EXIT
Xvfb :94 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
export DISPLAY=:94 QT_QPA_PLATFORM=xcb
export ORVISTO_REGISTRY_DIR="$tmp/registry" XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config"
mkdir -m 700 -p "$tmp/run"
mkdir -p "$tmp/registry"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$build/bin/orvisto32" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --class '^TMainForm$' 2>/dev/null | head -1) && [[ -n $win ]] && break
    sleep 0.1
done
[[ -n ${win:-} ]] || { echo "orvisto32 did not show its window" >&2; exit 1; }
xmessage -geometry 1000x700+0+0 "covering window" >/dev/null 2>&1 &
pids+=($!)
sleep 1
cover=$(xdotool search --onlyvisible --name '^xmessage$' | head -1)

wait_active="$build/bench/bench_wait_active $win"
# Each run starts from the state, after a pause: Xvfb delays a new client's connection setup
# right after one has left, which would fall on both sides.
declare -A prepare=(
    [minimised]="xdotool windowminimize --sync $win; sleep 0.3"
    [covered]="xdotool windowactivate --sync $cover; sleep 0.3"
)
for state in minimised covered; do
    hyperfine --warmup 2 --runs 20 --prepare "${prepare[$state]}" --export-json "$tmp/$state.json" \
        -n xdotool "xdotool windowactivate --sync $win" \
        -n ovlaunch32 "$build/bin/ovlaunch32 --use && $wait_active" >/dev/null
    python3 - "$tmp/$state.json" "$state" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(f"{sys.argv[2]}: ovlaunch32 --use {r['ovlaunch32'] * 1000:.0f} ms, xdotool {r['xdotool'] * 1000:.0f} ms, "
      f"ratio {r['ovlaunch32'] / r['xdotool']:.2f}x (target: at most 1x)")
PY
done
