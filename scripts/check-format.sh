#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the repository is not formatted as .clang-format says.
# The sources are the tracked ones; without git, every C++ file outside build folders.
set -euo pipefail
cd "$(dirname "$0")/.."
if command -v git >/dev/null 2>&1 && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z -- '*.cpp' '*.hpp' '*.h' '*.cc'; }
else
  list() { find . \( -path './build*' -o -path ./.git \) -prune -o -type f \
                  \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) -print0; }
fi
status=0
out=$(list | xargs -0 -r -n 50 -P "$(nproc)" clang-format --dry-run --Werror 2>&1) || status=$?
[ "$status" -eq 0 ] && exit 0
# clang-format names each file it would change: "FILE:LINE:COL: error: code should be clang-formatted".
bad=$(printf '%s\n' "$out" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "Not formatted as .clang-format says (clang-format -i them):" >&2
  echo "$bad" >&2
else
  echo "$out" >&2
fi
exit 1
