#!/usr/bin/env bash
# The whole road through the palette on the sample project: starts the service double over HTTPS in a
# per-run folder, points the add-on at it, and lets olvanter-host play the user through roundtrip.script.
# Usage: roundtrip.sh BUILD-DIR [RUN-FOLDER]
# The run folder is a new one under $TMPDIR (or /tmp) unless given; a folder given must be new or empty, so
# that nothing of the user's is overwritten. OLV_SCRIPT names another script. What the run needs (the build folder
# with its programs, the script) is checked before anything starts or is written.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
script=${OLV_SCRIPT:-$root/tools/host/roundtrip.script}
run=${2:-}
no_build () {
  echo "roundtrip: the build folder $1; nothing was changed." >&2
  echo "roundtrip: build it first (bash scripts/run.sh builds build/release), or name the folder it built." >&2
  exit 2
}
[ -d "$build" ] || no_build "$build does not exist"
build=$(cd "$build" && pwd)
for program in tools/service/olvanter-service tools/host/olvanter-host libOlvanterLCA.so; do
  [ -f "$build/$program" ] || no_build "$build holds no $program"
done
if [ ! -f "$script" ]; then
  [ -d "$script" ] && wrong="is a folder, not a file" || wrong="does not exist"
  echo "roundtrip: the script $script${OLV_SCRIPT:+ (named by OLV_SCRIPT)} $wrong; nothing was changed." >&2
  exit 2
fi
if [ -z "$run" ]; then
  run=$(mktemp -d "${TMPDIR:-/tmp}/olvanter-run.XXXXXX")
elif [ -e "$run" ] && { [ ! -d "$run" ] || [ -n "$(ls -A "$run")" ]; }; then
  echo "roundtrip: $run exists and is not an empty folder; nothing was changed." >&2
  echo "roundtrip: give a new or empty run folder, or none (a new one is made under ${TMPDIR:-/tmp})." >&2
  exit 2
else
  mkdir -p "$run"
fi
run=$(cd "$run" && pwd)

service_pid=""
stop_service () {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
    service_pid=""
  fi
}
trap stop_service EXIT
trap 'stop_service; exit 130' INT TERM

mkdir -p "$run/addon" "$run/work" "$run/pictures" "$run/service"

# The service's seed: the sample seed, with one more property the service has proposed but nobody has
# mapped yet (a preliminary mapping: the palette's map button works on those).
python3 - "$root/samples" "$run/service" <<'PY'
import json, sys, os
samples, out = sys.argv[1], sys.argv[2]
seed = json.load(open(os.path.join(samples, "service-seed.json")))
package = json.load(open(os.path.join(samples, "service-package.json")))
package["PropertyMappings"].append({
    "PropertyID": "FIRE-RATING", "ConversionFactor": 1.0, "UseTypeOlvanter": ["ObjectProperty"], "ObjectType": 0,
    "Property": {"Mapped": False, "PropertySource": {
        "BIMSystem": "Archicad", "Unit": None, "PropertyDataType": "String", "PropertySet": "", "PropertyName": "",
        "PropertyDirection": "Send", "SystemID": "", "SystemType": "Archicad", "Preliminary": True},
        "PropertyOlvanter": {"Unit": None, "System": "Olvanter", "Code": "FR",
                             "OlvanterSetting": {"DisplayName": "Fire rating"}}}})
json.dump(package, open(os.path.join(out, "service-package.json"), "w"), indent=1)
json.dump(seed, open(os.path.join(out, "service-seed.json"), "w"), indent=1)
PY

"$build/tools/service/olvanter-service" --https --seed "$run/service/service-seed.json" \
  --cert-out "$run/service/service-ca.pem" --port-file "$run/service/port" > "$run/service/service.log" 2>&1 &
service_pid=$!
for _ in $(seq 1 200); do
  [ -s "$run/service/port" ] && break
  if ! kill -0 "$service_pid" 2>/dev/null; then
    echo "roundtrip: the service double did not start:" >&2
    cat "$run/service/service.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$run/service/port" ]; then
  echo "roundtrip: the service double did not report its port" >&2
  exit 1
fi
port=$(cat "$run/service/port")
printf 'ServerAddress https://127.0.0.1:%s/api\nCAFile "%s"\n' "$port" "$run/service/service-ca.pem" \
  > "$run/addon/OlvanterLCA.cfg"
cp "$root/samples/sample.project.json" "$run/project.json"

module="$build/libOlvanterLCA.so"
echo "Service double: https://127.0.0.1:$port/api (process $service_pid)"
echo "Run folder:     $run"
echo
status=0
"$build/tools/host/olvanter-host" --module "$module" --addon-folder "$run/addon" --work "$run/work" \
  --project "$run/project.json" --pictures "$run/pictures" --script "$script" || status=$?
echo
echo "Run folder:     $run"
echo "Saved project:  $run/project.json"
echo "Pictures:       $run/pictures (open the .svg files in a browser)"
exit $status
