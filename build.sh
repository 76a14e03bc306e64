#!/usr/bin/env bash
# One entry for newcomers and CI:
#   ./build.sh run [ARGS...]   install what is missing, build, start orvisto32
#   ./build.sh test            install what is missing, build, run every test
#   ./build.sh bench           build and run the benchmarks
#   ./build.sh build           install and build only
# OV_BUILD_DIR picks the build folder (default: build); OV_SANITIZE=1 builds with ASan+UBSan.
set -euo pipefail
cd "$(dirname "$0")"
cmd=${1:-build}
[[ $# -gt 0 ]] && shift

scripts/install-deps.sh

build_dir=${OV_BUILD_DIR:-build}
cmake_args=(-S . -B "$build_dir" -G Ninja)
[[ "${OV_SANITIZE:-0}" == 1 ]] && cmake_args+=(-DOV_SANITIZE=ON)
# Leaks are checked, except the ones third-party libraries keep on purpose.
[[ "${OV_SANITIZE:-0}" == 1 ]] && export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cmake "${cmake_args[@]}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"

case "$cmd" in
build) ;;
run)
    if [[ -z "${DISPLAY:-}" ]]; then
        echo "orvisto32 needs an X display: DISPLAY is not set. Start it inside an X session" >&2
        echo "(or under Xvfb: Xvfb :99 & DISPLAY=:99 ./build.sh run)." >&2
        exit 1
    fi
    exec "$build_dir/bin/orvisto32" "$@"
    ;;
test)
    cd "$build_dir"
    exec ctest --output-on-failure -j"$(nproc)" "$@"
    ;;
bench)
    exec bench/run-all.sh "$build_dir"
    ;;
*)
    echo "usage: $0 run|test|bench|build" >&2
    exit 2
    ;;
esac
