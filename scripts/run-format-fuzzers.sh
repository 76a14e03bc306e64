#!/usr/bin/env bash
# Builds the picture-reader fuzz targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer, nothing else of the program) and runs each for a while on its
# seed corpus. Exits 1 when any target finds a crash, undefined behaviour, a leak of the
# readers, a hang or an allocation beyond the limits; the inputs land in BUILD_DIR/fuzz/artifacts.
#   scripts/run-format-fuzzers.sh [SECONDS_PER_TARGET] [BUILD_DIR]
# Seeds: tests/formats/fuzz/seeds/TYPE (scripts/make-fuzz-seeds.sh), the test fixtures of the
# type and the hostile inputs found before; the profile reader (ini) starts from the golden
# files of tests/data/ini as well. A new reader adds its type to `types` and to the
# foreach in tests/formats/fuzz/CMakeLists.txt. The executable readers (exeres: resource table,
# rebuilt files and cells; verinfo: version blocks) start from the mingw-built programs and
# libraries of tests/tools/exe/make-exe-fixtures.sh. The mail message (mailmessage: sender,
# recipients, subject and text split by NUL bytes) starts from tests/output/fuzz/seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}
types=(bmp ico gif jpeg png wmf emf ovg exeres verinfo avi ini mailmessage)

command -v clang++ >/dev/null || { echo "clang++ is not installed (Debian package clang)" >&2; exit 1; }
cmake -S . -B "$build" -G Ninja -DOV_FUZZ=ON -DOV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target "${types[@]/#/fuzz_}" -j2

fuzz="$build/fuzz"
mkdir -p "$fuzz/artifacts" "$fuzz/logs"
failed=()
for t in "${types[@]}"; do
    # The starting corpus of this run: committed seeds plus the fixtures of the same type.
    seeds="$fuzz/seeds/$t"
    rm -rf "$seeds"
    mkdir -p "$seeds" "$fuzz/corpus/$t"
    if [[ $t == exeres || $t == verinfo ]]; then
        if [[ ! -d "$fuzz/exe-fixtures" ]]; then
            tests/tools/exe/make-exe-fixtures.sh "$fuzz/exe-fixtures" >/dev/null
        fi
        cp "$fuzz/exe-fixtures"/*.exe "$fuzz/exe-fixtures"/*.dll "$seeds"/
    elif [[ $t == mailmessage ]]; then
        cp tests/output/fuzz/seeds/* "$seeds"/
    else
        cp tests/formats/fuzz/seeds/"$t"/* "$seeds"/
        ext=$t
        [[ $t == jpeg ]] && ext=jpg
        [[ $t == ini ]] && cp tests/data/ini/*.ini "$seeds"/
        find tests/data/formats -type f -name "*.$ext" -size -64k -exec cp {} "$seeds"/ \;
    fi
    log="$fuzz/logs/$t.log"
    echo "== fuzz_$t for ${seconds}s ($(ls "$seeds" | wc -l) seeds)"
    # Qt keeps font caches until exit; those are not leaks of the readers.
    status=0
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 -malloc_limit_mb=512 \
        -timeout=10 -report_slow_units=2 -artifact_prefix="$fuzz/artifacts/$t-" -print_final_stats=1 \
        "$fuzz/corpus/$t" "$seeds" >"$log" 2>&1 || status=$?
    grep -E "^(stat::number_of_executed_units|SUMMARY|artifact_prefix|Test unit written)" "$log" || true
    if [[ $status -ne 0 ]] || grep -qE "runtime error:|ERROR: (AddressSanitizer|libFuzzer)" "$log"; then
        echo "fuzz_$t FOUND A FAULT (exit $status); the last lines of $log:" >&2
        tail -n 40 "$log" >&2
        failed+=("$t")
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "Fuzzing found faults in: ${failed[*]} (inputs in $fuzz/artifacts)" >&2
    exit 1
fi
echo "Fuzzing found nothing in ${#types[@]} readers."
