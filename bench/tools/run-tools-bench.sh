#!/usr/bin/env bash
# The file tools on the command line against the system's own tools, same files, same run,
# with `sync` before every run:
#   --find over a copy of /usr/include     vs grep -rnF (and LC_ALL=C grep -rniF); rg beside
#   --split / --join / --compare of 500 MiB vs split, cat + sync, cmp
# and the peak memory of split, join and compare.
# usage: bench/tools/run-tools-bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
for tool in hyperfine grep split cmp python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/debian-packages.txt)" >&2; exit 1; }
done
cmake --build "$build" --target orvisto32 >/dev/null
ov=$(cd "$build/bin" && pwd)/orvisto32
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ORVISTO_REGISTRY_DIR="$work/registry" XDG_RUNTIME_DIR="$work"

# hyperfine's JSON: mean seconds of each named command, then ours / theirs against a target.
ratio() { # json ours theirs target
    python3 - "$@" <<'PY'
import json, sys
data = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
ours, theirs, target = data[sys.argv[2]], data[sys.argv[3]], float(sys.argv[4])
r = ours / theirs
print(f"  {sys.argv[2]:<28} {ours*1000:8.1f} ms   {sys.argv[3]:<22} {theirs*1000:8.1f} ms   "
      f"ratio {r:.2f} (target <= {target}){'' if r <= target else '  MISSED'}")
for name, mean in data.items():
    if name not in (sys.argv[2], sys.argv[3]):
        print(f"  {name:<28} {mean*1000:8.1f} ms   (beside)")
PY
}
run() { # json, then name/command pairs
    local json=$1; shift
    local args=()
    while (($#)); do args+=(-n "$1" "$2"); shift 2; done
    # Through a pipe: grep stops at the first hit when its output is /dev/null.
    hyperfine --warmup 1 --runs 7 --prepare sync -i --output=pipe --export-json "$json" "${args[@]}" >/dev/null
}

echo "== text search: copy of /usr/include"
cp -rL /usr/include "$work/include" 2>/dev/null || true
du -sh "$work/include" | sed 's/^/  /'
rg=()
command -v rg >/dev/null && rg=(rg-rare "rg -uuu -nF xcb_generic_error_t $work/include")
run "$work/find-rare.json" ours-rare "$ov --find xcb_generic_error_t --case --recurse $work/include" \
    grep-rare "grep -rnF xcb_generic_error_t $work/include" "${rg[@]}"
ratio "$work/find-rare.json" ours-rare grep-rare 1.0
rg=()
command -v rg >/dev/null && rg=(rg-const "rg -uuu -nF const $work/include")
run "$work/find-const.json" ours-const "$ov --find const --case --recurse $work/include" \
    grep-const "grep -rnF const $work/include" "${rg[@]}"
ratio "$work/find-const.json" ours-const grep-const 1.0
run "$work/find-nocase.json" ours-nocase "$ov --find const --recurse $work/include" \
    grep-nocase "env LC_ALL=C grep -rniF const $work/include"
ratio "$work/find-nocase.json" ours-nocase grep-nocase 1.2
rm -rf "$work/include"

echo "== split, join, compare: 500 MiB of random bytes, pieces of 1000000"
head -c 524288000 /dev/urandom >"$work/big.bin"
mkdir -p "$work/ours" "$work/theirs"
# Our pieces reach the disk before they appear (one flush); split leaves that to the kernel,
# so split followed by sync is shown beside.
run "$work/split.json" ours-split "rm -f $work/ours/*; $ov --split 1000000 --out $work/ours $work/big.bin" \
    split "rm -f $work/theirs/*; split -b 1000000 -d -a 3 $work/big.bin $work/theirs/big.bin." \
    split-sync "rm -f $work/theirs/*; split -b 1000000 -d -a 3 $work/big.bin $work/theirs/big.bin. && sync -f $work/theirs"
ratio "$work/split.json" ours-split split 1.0
run "$work/join.json" ours-join "$ov --join --ext out --overwrite --out $work $work/ours/big.001" \
    cat-sync "cat $work/theirs/big.bin.* > $work/cat.out && sync $work/cat.out"
ratio "$work/join.json" ours-join cat-sync 1.1
cp "$work/big.bin" "$work/other.bin"
printf '\x00' | dd of="$work/other.bin" bs=1 seek=524287999 conv=notrunc status=none
run "$work/cmp-equal.json" ours-equal "$ov --compare $work/big.bin $work/cat.out" \
    cmp-equal "cmp $work/big.bin $work/cat.out"
ratio "$work/cmp-equal.json" ours-equal cmp-equal 1.2
run "$work/cmp-last.json" ours-last-byte "$ov --compare $work/big.bin $work/other.bin" \
    cmp-last-byte "cmp $work/big.bin $work/other.bin"
ratio "$work/cmp-last.json" ours-last-byte cmp-last-byte 1.2

echo "== peak memory (target < 64 MB)"
for cmd in "--split 1000000 --overwrite --out $work/ours $work/big.bin" \
           "--join --ext out --overwrite --out $work $work/ours/big.001" \
           "--compare $work/big.bin $work/other.bin"; do
    kb=$( { /usr/bin/time -f %M "$ov" $cmd >/dev/null; } 2>&1 | tail -1 || true)
    awk -v c="${cmd%% *}" -v kb="$kb" 'BEGIN { mb = kb / 1024;
        printf "  %-10s %6.1f MB%s\n", c, mb, (mb < 64 ? "" : "  MISSED") }'
done
