#!/usr/bin/env bash
# Builds the program into build/ (and, with "asan", the sanitizer build into
# build/asan/), with warnings as errors as CI builds it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
bash scripts/demo-images.sh
if [ "${1:-}" = asan ]; then
  cmake -S . -B build/asan -DZORV_SANITIZE=ON -DZORV_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DZORV_WERROR=ON >/dev/null
  cmake --build build/asan -j "$jobs"
fi
