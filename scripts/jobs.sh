# Sourced by scripts/run.sh and scripts/test.sh, and by the benchmark scripts through bench/common.sh: how many
# processes the build and the tests run at once, and a build that says how far it is when its output goes to a log
# rather than a terminal.
# JOBS limits both. Without it, CMAKE_BUILD_PARALLEL_LEVEL limits the build and CTEST_PARALLEL_LEVEL the tests, as
# they do for cmake and ctest themselves; without those, one process runs per processor.

# The value of the variable named $1 when it is a whole number above 0, nothing when it is unset or empty; anything
# else stops the script with a message naming the variable.
olv_count () {
  local value=${!1:-}
  if [ -n "$value" ] && ! [[ $value =~ ^[1-9][0-9]*$ ]]; then
    echo "$1 must be a whole number above 0, not \"$value\"" >&2
    return 1
  fi
  echo "$value"
}

olv_jobs=$(olv_count JOBS)
olv_build_jobs=${olv_jobs:-$(olv_count CMAKE_BUILD_PARALLEL_LEVEL)}
olv_build_jobs=${olv_build_jobs:-$(nproc)}
olv_test_jobs=${olv_jobs:-$(olv_count CTEST_PARALLEL_LEVEL)}
olv_test_jobs=${olv_test_jobs:-$(nproc)}

# cmake --build BUILD-DIR with the build's jobs and the arguments given. On a terminal ninja keeps one status line;
# in a log, instead of a line per file, a line each time another twentieth of the steps is done, while the
# compiler's messages and ninja's own (a failed step, "no work to do") pass unchanged.
olv_build () {
  local build=$1
  shift
  if [ -t 1 ]; then
    cmake --build "$build" -j "$olv_build_jobs" "$@"
    return
  fi
  # mawk, Debian's awk, reads a pipe in blocks unless told to read it line by line.
  local interactive=()
  if awk -W version 2>&1 | grep -q mawk; then
    interactive=(-W interactive)
  fi
  cmake --build "$build" -j "$olv_build_jobs" "$@" 2>&1 | awk "${interactive[@]}" '
    /^\[[0-9]+\/[0-9]+\] / {
      split(substr($1, 2, length($1) - 2), step, "/")
      done = step[1] + 0; total = step[2] + 0
      if (total <= 0) next
      if (total != last) { last = total; shown = 0 }
      part = int(done * 20 / total)
      if (part > shown) {
        shown = part
        printf "   %d of %d build steps done (%d%%)\n", done, total, done * 100 / total
        fflush()
      }
      next
    }
    { print; fflush() }'
  return "${PIPESTATUS[0]}"
}
