#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/fuzz_*.cpp) with clang into
# build/fuzz/ and runs each for the given number of seconds (default 60),
# seeded from a scratch copy of tests/fuzz/corpus/<name>/. Exits non-zero when
# any target finds a crash, a hang, a leak or an out-of-memory case; the
# inputs are kept in build/fuzz/runs/<name>/ (FUZZ_BUILD_DIR names another
# build folder under build/).
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-60}"
jobs=$(nproc)
out="${FUZZ_BUILD_DIR:-build/fuzz}"

targets=()
for src in tests/fuzz/fuzz_*.cpp; do
  [ -e "$src" ] || continue
  targets+=("$(basename "$src" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets under tests/fuzz/"
  exit 0
fi

CC=clang CXX=clang++ cmake -S . -B "$out" -DZORV_FUZZ=ON -DZORV_TESTS=OFF -DZORV_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -j "$jobs" --target "${targets[@]}"

failed=()
for name in "${targets[@]}"; do
  short=${name#fuzz_}
  run=$out/runs/$short
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/findings"
  if [ -d "tests/fuzz/corpus/$short" ]; then
    cp -R "tests/fuzz/corpus/$short/." "$run/corpus/"
  fi
  echo "== $name for ${secs}s"
  if ! "$out/$name" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$run/findings/" -print_final_stats=1 "$run/corpus" >"$run/log" 2>&1; then
    failed+=("$name")
    tail -n 40 "$run/log"
    echo "fuzz: $name found a problem; inputs in $run/findings/"
  else
    grep -E '^stat::number_of_executed_units' "$run/log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} target(s) clean"
