#!/bin/sh
# Whether the add-on's export or import grows with the element count: runs the add-on's step at two sizes, each
# run in a process of its own, the sizes alternated and repeated, and prints the median seconds and MB per element
# of each size and their ratio (large over small):
#
#   bench/linearity.sh export|import SMALL LARGE [repeats]   (3 repeats unless given)
#
# Alternating the sizes in one session keeps the machine's drift out of the ratio. An unknown step, a size or repeats
# that is not a whole number above 0, or an argument beyond them stops it before anything is built, named. Builds in
# the same tree as bench/run.sh (build/release, or $OLV_BENCH_BUILD).
set -eu

kind=${1:-}
small=${2:-}
large=${3:-}
repeats=${4:-3}
usage () {
    echo "usage: bench/linearity.sh export|import SMALL LARGE [repeats]" >&2
    exit 2
}
[ $# -le 4 ] || { echo "bench/linearity.sh: an extra argument \"$5\"" >&2; usage; }
[ $# -ge 3 ] || usage
case "$kind" in
    export|import) ;;
    *) echo "bench/linearity.sh: unknown benchmark \"$kind\" (export or import)" >&2; usage ;;
esac

. "$(dirname "$0")/common.sh"
bench_count SMALL "$small"
bench_count LARGE "$large"
bench_count repeats "$repeats"
bench_build

for n in "$small" "$large"; do
    mkdir -p "$work/$n"
    [ "$kind" = export ] || "$program" make "$n" "$work/$n"
done

machine start
r=0
while [ "$r" -lt "$repeats" ]; do
    if [ $((r % 2)) -eq 0 ]; then set -- "$small" "$large"; else set -- "$large" "$small"; fi
    for n in "$@"; do
        "$program" addon "$n" "$work/$n" > "$work/line" || { echo "$kind at $n failed" >&2; exit 1; }
        grep '^addon ' "$work/line" | tee -a "$results"
    done
    r=$((r + 1))
done
machine end

# The median of a column of one size's lines, per element.
perElement () {
    awk -v n="$1" -v c="$2" '$2 == n { print $c / n }' "$results" | medianOfLines
}
for n in "$small" "$large"; do
    awk -v n="$n" -v t="$(perElement "$n" 3)" -v m="$(perElement "$n" 4)" \
        'BEGIN { printf "%d elements: %.1f us and %.2f KB per element\n", n, t * 1e6, m * 1024 }'
done
awk -v a="$(perElement "$small" 3)" -v b="$(perElement "$large" 3)" -v c="$(perElement "$small" 4)" \
    -v d="$(perElement "$large" 4)" 'BEGIN { printf "per-element ratio: time %.2f memory %.2f\n", b / a, d / c }'
