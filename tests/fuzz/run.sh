#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a bounded time, all at once,
# from the seed corpus in tests/fuzz/corpus. A crash or a broken property fails the layer and
# leaves the input that caused it in build/fuzz/artifacts.
# FUZZ_SECONDS sets the time of each target (default 20).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/build/fuzz
seconds=${FUZZ_SECONDS:-20}

cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
cmake --build "$build"

read -r -a targets <"$build/targets.txt"
mkdir -p "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Stacks name functions when a symbolizer is at hand.
if command -v llvm-symbolizer >/dev/null; then export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer); fi

pids=()
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  # New inputs go to a scratch corpus; the committed seeds are only read.
  work=$build/corpus/$name
  mkdir -p "$work"
  "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
    "$work" "tests/fuzz/corpus/$name" >"$build/$name.log" 2>&1 &
  pids+=($!)
done

passed=0
failed=0
for i in "${!targets[@]}"; do
  name=${targets[$i]#fuzz_}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$name.log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz $name: ok, $runs inputs"
    passed=$((passed + 1))
  else
    echo "fuzz $name: FAILED (log $build/$name.log)"
    grep -E 'property broken|ERROR: |runtime error|SUMMARY|Test unit written|deadly signal' "$build/$name.log" | head -20 || true
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
