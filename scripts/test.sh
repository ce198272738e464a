#!/usr/bin/env bash
# Builds and runs every test: first the format and host-call checks, then the
# normal build, the ASan+UBSan build (leak detection on), and the fuzz targets
# for a bounded time each.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
  else
    find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}
echo "== clang-format"
sources | xargs -0 clang-format --dry-run --Werror
echo "== host calls in system code"
bash scripts/check-host-test.sh
bash scripts/check-host.sh

bash scripts/build.sh asan
echo "== tests"
(cd build && ctest --output-on-failure -j "$jobs")
echo "== tests under ASan and UBSan"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs")
if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi
