#!/usr/bin/env bash
# The unit tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer; then the
# end-to-end suite once with the application built under AddressSanitizer. Any report fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEMBREL_SANITIZE=address,undefined \
  -DTEMBREL_SUBDIRS="tools;platform;context;src;tests/unit" >/dev/null
cmake --build build/sanitize
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/sanitize --output-on-failure --timeout 300 -j "$(nproc)"

# The application reports into build/e2e-asan/reports (see asan-app.sh), so a report counts even
# when the harness only saw the application end.
reports=build/e2e-asan/reports
rm -rf "$reports"
status=0
# The stress test's 300 tabs run in the plain end-to-end layer; under the sanitizers a fifth of
# them walks the same paths.
TEMBREL_E2E_BUILD=build/e2e-asan TEMBREL_E2E_CMAKE_ARGS="-DTEMBREL_SANITIZE=address" \
  TEMBREL_E2E_APP="$root/tests/sanitize/asan-app.sh" TEMBREL_E2E_SANITIZED=1 TEMBREL_E2E_STRESS_TABS=60 \
  bash tests/e2e/run.sh || status=$?
if [ -d "$reports" ] && [ -n "$(ls -A "$reports")" ]; then
  echo "sanitizer reports of the application:"
  for report in "$reports"/*; do
    echo "--- $report"
    head -n 60 "$report"
  done
  exit 1
fi
exit "$status"
