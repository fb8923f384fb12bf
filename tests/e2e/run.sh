#!/usr/bin/env bash
# End-to-end tests: the real application, built against the tests' local console and recording
# opener, under Xvfb with openbox, driven with xdotool. Test files run one at a time: they share
# the console's fixed port.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
cmake -S . -B build/e2e -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEMBREL_BUILD_TESTS=OFF \
  -DTEMBREL_CONSOLE_URL=http://127.0.0.1:18765/console.html \
  -DTEMBREL_OPENER="$root/tests/e2e/lib/record-opener.sh" >/dev/null
cmake --build build/e2e --target tembrel-lite
cd tests/e2e
exec node --test --test-concurrency=1 --test-timeout=180000 ./*.test.js
