#!/bin/sh
# Runs a step of the add-on and its floors, each in a process of its own, alternated and repeated, and prints the
# medians:
#
#   bench/run.sh export N [repeats]     the add-on's export beside the tree floor and the streaming floor
#   bench/run.sh import N [repeats]     the add-on's read of a downloaded archive beside the parse floor
#   bench/run.sh elements N [repeats]   the elements page's list rebuild beside the model queries it needs
#   bench/run.sh keys N [repeats]       the upload page's key comparison beside standard hash sets
#
# N is the number of elements; 5 repeats unless given. The last line is "time-ratio R memory-ratio M" of the
# add-on against its floor (for the export the tree floor; the line before gives the ratios against the streaming
# floor). The export variants' documents are compared byte for byte (apart from "CreateDate"), the import variants'
# received copies too, and the key comparisons' counts.
#
# An unknown step, an N or repeats that is not a whole number above 0, or an argument beyond them stops it before
# anything is built, named.
# Builds what it runs first, in the release tree of scripts/run.sh, build/release (Release, no sanitizers, no
# tests), or in the tree $OLV_BENCH_BUILD names, configured the same way.
set -eu

kind=${1:-}
n=${2:-}
repeats=${3:-5}
usage () {
    echo "usage: bench/run.sh export|import|elements|keys N [repeats]" >&2
    exit 2
}
[ $# -le 3 ] || { echo "bench/run.sh: an extra argument \"$4\"" >&2; usage; }
[ $# -ge 2 ] || usage
case "$kind" in
    export|import|elements|keys) ;;
    *) echo "bench/run.sh: unknown benchmark \"$kind\" (export, import, elements or keys)" >&2; usage ;;
esac

. "$(dirname "$0")/common.sh"
bench_count N "$n"
bench_count repeats "$repeats"
bench_build

median () {
    grep "^$1 " "$results" | awk "{ print \$$2 }" | medianOfLines
}

# One run of a variant, its line shown and added to the results; a failed run ends the whole.
run () {
    case "$kind" in
        export) set -- "$1" "$n" "$work/$1" ;;
        import) set -- "$1" "$n" "$work/read" ;;
        # The floor makes as many rows as the page listed in its first run.
        elements) if [ "$1" = floor ]; then set -- floor "$n" "$(awk '/^page / { print $6; exit }' "$results")"
                  else set -- page "$n"; fi ;;
        keys) set -- "$1" "$n" ;;
    esac
    "$program" "$@" > "$work/line" || { echo "$kind $1 failed" >&2; exit 1; }
    cat "$work/line"
    cat "$work/line" >> "$results"
}

# What the variants of one repeat must agree on.
check () {
    case "$kind" in
        export)
            for variant in tree stream; do
                if ! cmp -s "$work/addon/package.json" "$work/$variant/package.json"; then
                    grep -v '"CreateDate"' "$work/addon/package.json" > "$work/a.json"
                    grep -v '"CreateDate"' "$work/$variant/package.json" > "$work/b.json"
                    cmp "$work/a.json" "$work/b.json" || { echo "the $variant floor wrote other bytes" >&2; exit 1; }
                fi
            done ;;
        import)
            cmp "$work/read/package.json" "$work/read/copy-package.json" ||
                { echo "the received copies differ" >&2; exit 1; } ;;
        keys)
            [ "$(awk '{ print $6, $7 }' "$results" | sort -u | wc -l)" -eq 1 ] ||
                { echo "the counts differ" >&2; exit 1; } ;;
    esac
}

case "$kind" in
    export) set -- addon tree stream; floors="tree stream" ;;
    import) set -- addon floor; floors=floor ;;
    *) set -- page floor; floors=floor ;;
esac
for variant in "$@"; do mkdir -p "$work/$variant"; done
if [ "$kind" = import ]; then
    mkdir -p "$work/read"
    "$program" make "$n" "$work/read"
fi

machine start
count=$#
r=0
while [ "$r" -lt "$repeats" ]; do
    # Each repeat starts with the next variant, so none always runs first.
    k=0
    while [ "$k" -lt "$count" ]; do
        i=$(( (r + k) % count + 1 ))
        eval "variant=\${$i}"
        run "$variant"
        k=$((k + 1))
    done
    check
    r=$((r + 1))
done
machine end

subject=$1
subjectTime=$(median "$subject" 3)
subjectMemory=$(median "$subject" 4)
printf '%-8s %10s %10s\n' variant "median s" "median MB"
printf '%-8s %10s %10s\n' "$subject" "$subjectTime" "$subjectMemory"
for floor in $floors; do
    printf '%-8s %10s %10s\n' "$floor" "$(median "$floor" 3)" "$(median "$floor" 4)"
done
ratios () {
    awk -v a="$subjectTime" -v b="$(median "$1" 3)" -v c="$subjectMemory" -v d="$(median "$1" 4)" \
        'BEGIN { printf "time-ratio %.2f memory-ratio %s\n", a / b, (d > 0 ? sprintf ("%.2f", c / d) : "-") }'
}
if [ "$kind" = export ]; then
    printf 'streaming floor: '
    ratios stream
    ratios tree
else
    ratios floor
fi
