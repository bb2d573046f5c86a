#!/usr/bin/env bash
# Installs what is missing, checks the C++ format, configures the build and checks that includes follow the
# layers, that production code calls no test hook, that only one file parses JSON and that the resource ids agree
# with the resource files, then builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, and in a
# second tree without them (whose allocator is their own) only the test programs that count the heap as glibc's malloc
# hands it out (tests/weight), and runs both trees' tests: failures are printed in full, passes only counted over both;
# a test process that wrote no results fails.
# BUILD_DIR chooses the build folder (build/test by default; the second tree is BUILD_DIR-heap); JOBS how many
# compilers and test processes run at once (scripts/jobs.sh); ASAN_OPTIONS and UBSAN_OPTIONS, when set, replace the
# sanitizer options below.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/jobs.sh
echo "== Checking the Debian packages the build needs (apt-get installs the missing ones)"
bash scripts/install-deps.sh
echo "== Checking the C++ format"
bash scripts/check-format.sh  # fails fast, before the build, naming the C++ files not formatted as .clang-format says
build=${BUILD_DIR:-build/test}
echo "== Configuring the build in $build"
[ -f "$build/build.ninja" ] || echo "   A first build of both trees: how long it takes depends on the machine's load and on JOBS (measured runs, with their commit, load and jobs: docs/maintaining.md, \"What a build costs\"); each build counts its steps as it goes, and later ones rebuild only what changed."
cmake -S . -B "$build" -G Ninja -DOLV_SANITIZE=ON -DOLV_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  --log-level=WARNING
heap=$build-heap
cmake -S . -B "$heap" -G Ninja -DOLV_SANITIZE=OFF -DOLV_HEAP_TESTS_ONLY=ON -DOLV_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" --log-level=WARNING
# Still before the build: the include check resolves each include with the folders of the configured build's
# compile_commands.json. Every check runs, so one run names every break; then the checks' own tests.
echo "== Checking includes, test hooks, the JSON parser's one door and the resource ids"
checks=0
python3 scripts/check-includes.py "$build" || checks=1
python3 scripts/check-code-rules.py || checks=1
python3 scripts/check-resource-ids.py || checks=1
if out=$(python3 -m unittest discover -s scripts/tests -p 'test_*.py' 2>&1); then
  echo "the checks' own tests pass: $(printf '%s\n' "$out" | grep -m 1 '^Ran ')"
else
  printf '%s\n' "$out"
  checks=1
fi
[ "$checks" -eq 0 ] || exit 1
echo "== Building the add-on, the stand-in host, the tools and the tests in $build (sanitizers on, $olv_build_jobs jobs at once)"
olv_build "$build"
echo "== Building the heap-counted tests and what they link in $heap (sanitizers off, $olv_build_jobs jobs at once)"
olv_build "$heap" --target heap_tests
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "== Running the tests, $olv_test_jobs processes at once (a failing test's output is printed; the whole logs are $build/Testing/ctest-output.log and $heap/Testing/ctest-output.log)"
# Each test program runs as a few processes; ctest's start and pass lines are left out, so what remains is the
# output of failing processes and ctest's own summary. Both trees' tests run with the same environment.
progress='^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$'
status=0
for tree in "$build" "$heap"; do
  mkdir -p "$tree/Testing"
  rm -rf "$tree/Testing/gtest"  # each test process writes its cases' results here
  set +e
  (cd "$tree" && ctest --output-on-failure --no-label-summary -j "$olv_test_jobs" --timeout 600) 2>&1 |
    tee "$tree/Testing/ctest-output.log" | grep --line-buffered -v -E "$progress"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  set -e
done
# The test cases counted from their result files, one expected of each process ctest defines in either tree.
python3 scripts/test-summary.py "$build" "$heap" || status=1
exit "$status"
