#!/usr/bin/env bash
# Runs every benchmark: the tab shell against the recording double (Google Benchmark), then
# start-up, memory and command round trip of the application against the baseline program and
# chromium --app, on a virtual display. Prints figures and ratios; fails only when it cannot
# measure. Extra arguments go to bench/harness.py (e.g. --only memory, --rounds 3).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
port=47613

bash scripts/install-deps.sh
# Optimised as scripts/run.sh builds the program, with the console on the bench's own server.
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEMBREL_BUILD_TESTS=OFF \
  -DTEMBREL_CONSOLE_URL="http://127.0.0.1:$port/console.html" >/dev/null
cmake --build build/bench --target tembrel_bench_shell tembrel_bench_baseline tembrel-lite tembrel-lite-driven

echo "== tab operations against the recording double, and building the application context"
shell_figures=$(mktemp)
trap 'rm -f "$shell_figures"' EXIT
build/bench/bench/tembrel_bench_shell --benchmark_min_time=0.2 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_out="$shell_figures" --benchmark_out_format=json \
  2>/dev/null | grep -E '^(Benchmark|-|BM_.*_median)'
python3 bench/growth.py "$shell_figures"

# On a virtual display of the harness's own, in a session bus of its own, and in namespaces of
# its own where they can be made, so that another run on the machine cannot hold the console's
# fixed port or its display.
bash "$root/scripts/isolated.sh" dbus-run-session -- python3 bench/harness.py --virtual-display --port "$port" \
  --baseline "$root/build/bench/bench/tembrel_bench_baseline" \
  --app "$root/build/bench/src/tembrel-lite" \
  --driven-app "$root/build/bench/bench/tembrel-lite-driven" "$@" \
  2> >(grep -v -e '^dbus-daemon' -e '^SpiRegistry' >&2)
