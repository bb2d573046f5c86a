#!/usr/bin/env bash
# Installs what is missing, builds what the main job needs (the runner that plays the host, the add-on
# module and the service double) and runs the main job. BUILD_DIR chooses the build folder
# (build/release by default); OLV_SCRIPT another script for the runner (tools/host/README.md); JOBS how many
# compilers run at once (scripts/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
echo "== Checking the Debian packages the build needs (apt-get installs the missing ones)"
bash scripts/install-deps.sh
build=${BUILD_DIR:-build/release}
echo "== Building the runner, the add-on module and the service double in $build ($olv_build_jobs jobs at once)"
if [ ! -f "$build/build.ninja" ]; then
  echo "   A first build: how long it takes depends on the machine's load and on JOBS (measured runs, with their"
  echo "   commit, load and jobs: docs/maintaining.md, \"What a build costs\"); the build counts its steps as it goes."
  echo "   Later runs rebuild only what changed."
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOLV_TESTS=OFF --log-level=WARNING
olv_build "$build" --target olvanter-host OlvanterLCA olvanter-service
echo "== Running the main job through the palette (tools/host/roundtrip.sh)"
exec bash tools/host/roundtrip.sh "$build"
