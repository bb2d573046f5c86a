#!/bin/sh
# Runs the add-on and its floors, each in a process of its own, alternated and repeated, and prints the medians:
#
#   bench/run.sh export N [repeats]   the add-on's export beside the tree floor and the streaming floor
#   bench/run.sh import N [repeats]   the add-on's read of a downloaded archive beside the parse floor
#
# The last line is "time-ratio R memory-ratio M" of the add-on against the tree floor (export) or the parse floor
# (import); for the export, the line before gives the ratios against the streaming floor. The documents of the
# export variants are compared byte for byte (apart from "CreateDate"), and so are the received copies of the
# import variants. Builds a Release build without sanitizers in build/bench (or $OLV_BENCH_BUILD) first.
set -eu

kind=${1:-}
n=${2:-}
repeats=${3:-5}
case "$kind" in export|import) ;; *) echo "usage: bench/run.sh export|import N [repeats]" >&2; exit 2 ;; esac
[ -n "$n" ] || { echo "usage: bench/run.sh export|import N [repeats]" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
build=${OLV_BENCH_BUILD:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DOLV_SANITIZE=OFF -DOLV_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target export_bench import_bench >/dev/null
bin=$build/bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results=$work/results

median () {
    grep "^$1 " "$results" | awk "{ print \$$2 }" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
if [ "$kind" = export ]; then
    set -- addon tree stream
    for variant in "$@"; do mkdir -p "$work/$variant"; done
    r=0
    while [ "$r" -lt "$repeats" ]; do
        # Each repeat starts with the next variant, so none always runs first.
        for k in 0 1 2; do
            i=$(( (r + k) % 3 + 1 ))
            eval "variant=\${$i}"
            "$bin/export_bench" "$variant" "$n" "$work/$variant" | tee -a "$results"
        done
        for variant in tree stream; do
            if ! cmp -s "$work/addon/package.json" "$work/$variant/package.json"; then
                grep -v '"CreateDate"' "$work/addon/package.json" > "$work/a.json"
                grep -v '"CreateDate"' "$work/$variant/package.json" > "$work/b.json"
                cmp "$work/a.json" "$work/b.json" || { echo "the $variant floor wrote other bytes" >&2; exit 1; }
            fi
        done
        r=$((r + 1))
    done
    floors="tree stream"
else
    mkdir -p "$work/read"
    "$bin/import_bench" make "$n" "$work/read"
    set -- addon floor
    r=0
    while [ "$r" -lt "$repeats" ]; do
        for k in 0 1; do
            i=$(( (r + k) % 2 + 1 ))
            eval "variant=\${$i}"
            "$bin/import_bench" "$variant" "$n" "$work/read" | tee -a "$results"
        done
        cmp "$work/read/package.json" "$work/read/copy-package.json" || { echo "the received copies differ" >&2; exit 1; }
        r=$((r + 1))
    done
    floors="floor"
fi
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"

addonTime=$(median addon 3)
addonMemory=$(median addon 4)
printf '%-8s %10s %10s\n' variant "median s" "median MB"
printf '%-8s %10s %10s\n' addon "$addonTime" "$addonMemory"
for floor in $floors; do
    printf '%-8s %10s %10s\n' "$floor" "$(median "$floor" 3)" "$(median "$floor" 4)"
done
ratios () {
    awk -v a="$addonTime" -v b="$(median "$1" 3)" -v c="$addonMemory" -v d="$(median "$1" 4)" \
        'BEGIN { printf "time-ratio %.2f memory-ratio %.2f\n", a / b, c / d }'
}
if [ "$kind" = export ]; then
    printf 'streaming floor: '
    ratios stream
    ratios tree
else
    ratios floor
fi
