#!/usr/bin/env bash
# Page tests: the tab-bar page in Debian's headless Chromium, driven by playwright-core.
set -euo pipefail
cd "$(dirname "$0")"
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error
exec node --test --test-reporter=spec ./*.test.js
