# What bench/run.sh and bench/linearity.sh share, sourced once they have checked $kind (export, import, elements or
# keys): the check of a count they are given; bench_build, which builds the step's program and fresh_memory in
# build/release (or $OLV_BENCH_BUILD), configured as Release without sanitizers and tests, as many compilers at once
# as scripts/run.sh runs, and makes a working folder removed at the end, with an empty results file; the median of
# numbers read one a line; and the machine's state.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OLV_BENCH_BUILD:-$root/build/release}
program=$build/bench/${kind}_bench

# Stops the script, naming the argument ($1) and its value ($2), unless the value is a whole number above 0.
bench_count () {
    case $2 in
        '' | 0* | *[!0-9]*) echo "bench/$(basename "$0"): $1 must be a whole number above 0, not \"$2\"" >&2; exit 2 ;;
    esac
}

bench_build () {
    # The job count of scripts/jobs.sh (a bash file): JOBS, else CMAKE_BUILD_PARALLEL_LEVEL, else one per processor;
    # a value that is not a whole number above 0 stops the script here, before anything is built, naming the
    # variable.
    build_jobs=$(bash -euc '. "$1/scripts/jobs.sh"; echo "$olv_build_jobs"' jobs.sh "$root")
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOLV_SANITIZE=OFF -DOLV_TESTS=OFF >/dev/null
    cmake --build "$build" -j "$build_jobs" --target "${kind}_bench" fresh_memory >/dev/null

    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    results=$work/results
    : > "$results"
}

medianOfLines () {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

machine () {
    echo "load at $1: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores, fresh memory $("$build/bench/fresh_memory") s per GiB"
}
