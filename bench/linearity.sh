#!/bin/sh
# Whether the add-on's export or import grows with the element count: runs the add-on's step at two sizes, each
# run in a process of its own, the sizes alternated and repeated, and prints the median seconds and MB per element
# of each size and their ratio (large over small):
#
#   bench/linearity.sh export|import SMALL LARGE [repeats]   (3 repeats unless given)
#
# Alternating the sizes in one session keeps the machine's drift out of the ratio. Builds in the same tree as
# bench/run.sh (build/release, or $OLV_BENCH_BUILD).
set -eu

kind=${1:-}
small=${2:-}
large=${3:-}
repeats=${4:-3}
case "$kind" in export|import) ;; *) echo "usage: bench/linearity.sh export|import SMALL LARGE [repeats]" >&2; exit 2 ;; esac
[ -n "$small" ] && [ -n "$large" ] || { echo "usage: bench/linearity.sh export|import SMALL LARGE [repeats]" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
build=${OLV_BENCH_BUILD:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOLV_SANITIZE=OFF -DOLV_TESTS=OFF >/dev/null
cmake --build "$build" --target "${kind}_bench" fresh_memory >/dev/null
program=$build/bench/${kind}_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results=$work/results
: > "$results"
for n in "$small" "$large"; do
    mkdir -p "$work/$n"
    [ "$kind" = export ] || "$program" make "$n" "$work/$n"
done

echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores, fresh memory $("$build/bench/fresh_memory") s per GiB"
r=0
while [ "$r" -lt "$repeats" ]; do
    if [ $((r % 2)) -eq 0 ]; then set -- "$small" "$large"; else set -- "$large" "$small"; fi
    for n in "$@"; do
        "$program" addon "$n" "$work/$n" > "$work/line" || { echo "$kind at $n failed" >&2; exit 1; }
        grep '^addon ' "$work/line" | tee -a "$results"
    done
    r=$((r + 1))
done
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg), fresh memory $("$build/bench/fresh_memory") s per GiB"

# The median of a column of one size's lines, per element.
perElement () {
    awk -v n="$1" -v c="$2" '$2 == n { print $c / n }' "$results" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
for n in "$small" "$large"; do
    awk -v n="$n" -v t="$(perElement "$n" 3)" -v m="$(perElement "$n" 4)" \
        'BEGIN { printf "%d elements: %.1f us and %.2f KB per element\n", n, t * 1e6, m * 1024 }'
done
awk -v a="$(perElement "$small" 3)" -v b="$(perElement "$large" 3)" -v c="$(perElement "$small" 4)" \
    -v d="$(perElement "$large" 4)" 'BEGIN { printf "per-element ratio: time %.2f memory %.2f\n", b / a, d / c }'
