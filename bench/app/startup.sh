#!/usr/bin/env bash
# Start to main window shown: orvisto32 (no splash, fresh settings) against the least Qt
# Widgets program, both under the same private Xvfb, in one hyperfine run.
set -euo pipefail
build=${1:-build}
tmp=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT
Xvfb :97 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=:97 QT_QPA_PLATFORM=xcb ORVISTO_EXIT_AFTER_SHOW=1
export ORVISTO_REGISTRY_DIR="$tmp/registry" XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config"
mkdir -m 700 -p "$tmp/run"
mkdir -p "$tmp/registry"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Velantic\\Orvisto\\5.0\\Options]\n"EndDlg"=dword:00000000\n' \
    > "$tmp/registry/HKEY_CURRENT_USER.reg"
hyperfine --warmup 3 --runs 20 --export-json "$tmp/startup.json" \
    -n minimal "$build/bench/bench_minimal_window" \
    -n orvisto32 "$build/bin/orvisto32"
python3 - "$tmp/startup.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(f"start-up ratio orvisto32/minimal: {r['orvisto32'] / r['minimal']:.2f}x (target: at most 2x)")
PY
