#!/bin/sh
# The application built under AddressSanitizer, as the end-to-end harness starts it. The harness
# hands the application a clean environment, so the sanitizer's settings are made here. Every
# report goes to a file under build/e2e-asan/reports, which tests/sanitize/run.sh requires to
# stay empty: a report there fails the layer even when the test that caused it passed.
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../../build/e2e-asan
mkdir -p "$build/reports"
# Leaks are left to the unit tests: the harness ends the application with a signal, and the
# toolkit's process-long caches are not ours to free.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=0:log_path=$build/reports/asan"
exec "$build/src/tembrel-lite" "$@"
