# What bench/run.sh and bench/linearity.sh share, sourced after they have set $kind (export, import, elements or
# keys): builds the step's program and fresh_memory in build/release (or $OLV_BENCH_BUILD), configured as Release
# without sanitizers and tests; makes a working folder removed at the end, with an empty results file; and gives
# the median of numbers read one a line and the machine's state.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OLV_BENCH_BUILD:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOLV_SANITIZE=OFF -DOLV_TESTS=OFF >/dev/null
cmake --build "$build" --target "${kind}_bench" fresh_memory >/dev/null
program=$build/bench/${kind}_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results=$work/results
: > "$results"

medianOfLines () {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

machine () {
    echo "load at $1: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores, fresh memory $("$build/bench/fresh_memory") s per GiB"
}
