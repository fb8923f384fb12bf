#!/usr/bin/env bash
# Unit tests (GoogleTest through ctest) in build/unit.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/unit -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/unit
ctest --test-dir build/unit --output-on-failure --timeout 120 -j "$(nproc)"
