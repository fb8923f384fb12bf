#!/usr/bin/env bash
# Builds and runs every test: unit tests, then each further layer that the tree has.
# Exits non-zero when any layer fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh run test

failed=()
run_layer() {
  local name=$1; shift
  echo "=== $name"
  if "$@"; then echo "=== $name: ok"; else echo "=== $name: FAILED"; failed+=("$name"); fi
}

run_layer unit bash scripts/test-unit.sh
for layer in tests/*/run.sh; do
  [ -f "$layer" ] || continue
  run_layer "$(basename "$(dirname "$layer")")" bash "$layer"
done

cd "$root"
if ((${#failed[@]})); then
  echo "failed layers: ${failed[*]}"
  exit 1
fi
echo "all test layers passed"
