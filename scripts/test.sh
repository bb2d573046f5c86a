#!/usr/bin/env bash
# Installs what is missing, checks that includes follow the layers, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh  # fails fast, before the build, naming the C++ files not formatted as .clang-format says
python3 scripts/check-includes.py
build=${BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DOLV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 600
