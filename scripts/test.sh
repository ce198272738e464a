#!/usr/bin/env bash
# Builds and runs every test: the normal build, the ASan+UBSan build, and the
# fuzz targets for a bounded time each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh asan
jobs=$(nproc)
echo "== tests"
(cd build && ctest --output-on-failure -j "$jobs")
echo "== tests under ASan and UBSan"
(cd build/asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$jobs")
if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi
