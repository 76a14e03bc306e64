#!/usr/bin/env bash
# Builds the picture-reader fuzz targets with clang and runs each for a while.
#   scripts/run-format-fuzzers.sh [SECONDS_PER_TARGET] [BUILD_DIR]
# Seeds are made with ImageMagick and the program's own converter; crashes land in
# BUILD_DIR/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DOV_FUZZ=ON -DOV_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
targets=(fuzz_bmp fuzz_ico fuzz_gif fuzz_jpeg fuzz_png fuzz_wmf fuzz_emf fuzz_ovg orvisto32)
cmake --build "$build" --target "${targets[@]}" -j2

fuzz="$build/fuzz"
seeds="$fuzz/seeds"
mkdir -p "$seeds" "$fuzz/artifacts"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 24x16 gradient:red-blue "$tmp/s.png"
for t in bmp gif png ico; do
    mkdir -p "$seeds/$t"
    convert "$tmp/s.png" "$seeds/$t/seed.$t"
done
convert "$tmp/s.png" -colors 16 -compress RLE "BMP3:$seeds/bmp/rle.bmp"
convert "$tmp/s.png" -interlace GIF "$seeds/gif/inter.gif"
mkdir -p "$seeds/jpeg" "$seeds/ovg" "$seeds/wmf" "$seeds/emf"
convert "$tmp/s.png" -quality 90 "$seeds/jpeg/seed.jpg"
convert "$tmp/s.png" -interlace JPEG "$seeds/jpeg/prog.jpg"
cp "$seeds/bmp/seed.bmp" "$seeds/ovg/seed.ovg"
for t in wmf emf; do
    "$build/bin/orvisto32" --convert --to "$t" --out "$seeds/$t" --overwrite "$seeds/bmp/seed.bmp"
done

for t in bmp ico gif jpeg png wmf emf ovg; do
    mkdir -p "$fuzz/corpus/$t"
    echo "== fuzz_$t for ${seconds}s"
    # Qt keeps font caches until exit; those are not leaks of the readers.
    ASAN_OPTIONS=detect_leaks=0 "$fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 -malloc_limit_mb=512 -timeout=10 -report_slow_units=2 \
        -artifact_prefix="$fuzz/artifacts/$t-" -print_final_stats=1 \
        "$fuzz/corpus/$t" "$seeds/$t" 2>&1 | grep -E "^(#[0-9]+ *DONE|stat::number_of_executed_units|==|SUMMARY|artifact)" || true
done
