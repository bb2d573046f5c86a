#!/usr/bin/env bash
# Installs what is missing, builds what the main job needs (the runner that plays the host, the add-on
# module and the service double) and runs the main job. BUILD_DIR chooses the build folder
# (build/release by default); OLV_SCRIPT another script for the runner (tools/host/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== Checking the Debian packages the build needs (apt-get installs the missing ones)"
bash scripts/install-deps.sh
build=${BUILD_DIR:-build/release}
echo "== Building the runner, the add-on module and the service double in $build"
if [ ! -f "$build/build.ninja" ]; then
  echo "   A first build compiles about 150 files: about 3 to 5 minutes on a busy 8-core machine (8 minutes of processor time)."
  echo "   Later runs rebuild only what changed."
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOLV_TESTS=OFF --log-level=WARNING
cmake --build "$build" -j "$(nproc)" --target olvanter-host OlvanterLCA olvanter-service
echo "== Running the main job through the palette (tools/host/roundtrip.sh)"
exec bash tools/host/roundtrip.sh "$build"
