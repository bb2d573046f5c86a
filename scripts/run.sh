#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOLV_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
if [ -x "$build/tools/host/olvanter-host" ] && [ -f tools/host/roundtrip.sh ]; then
  exec bash tools/host/roundtrip.sh "$build"
fi
echo "Built the stand-in host library and the add-on libraries in $build."
echo "The runner that plays the host is not built yet, so there is no round trip to run."
