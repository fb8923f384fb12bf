#!/usr/bin/env bash
# End-to-end tests: the real application, built against the tests' local console and recording
# opener, under Xvfb with openbox, driven with xdotool. Test files run one at a time: they share
# the console's fixed port.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
# TEMBREL_E2E_BUILD and TEMBREL_E2E_CMAKE_ARGS build the application elsewhere and otherwise
# (the sanitizer layer builds it under AddressSanitizer); TEMBREL_E2E_APP then names what to start.
build=${TEMBREL_E2E_BUILD:-build/e2e}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEMBREL_BUILD_TESTS=OFF \
  -DTEMBREL_CONSOLE_URL=http://127.0.0.1:18765/console.html \
  -DTEMBREL_OPENER="$root/tests/e2e/lib/record-opener.sh" ${TEMBREL_E2E_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target tembrel-lite
cd tests/e2e
tests=(node --test --test-concurrency=1 --test-timeout=420000 ./*.test.js)
# In namespaces of its own, where they can be made, the run has the fixed port and its displays
# to itself: neither another developer's run nor a console server left behind by an ended one can
# hold them.
exec bash "$root/scripts/isolated.sh" "${tests[@]}"
