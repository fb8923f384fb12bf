#!/usr/bin/env bash
# Installs every Debian and npm package that the build, the application and the tests need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  g++ cmake ninja-build pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev
  nlohmann-json3-dev libbrotli-dev zlib1g-dev
  # tests and tools
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  clang-16 libclang-rt-16-dev libc++-16-dev libc++abi-16-dev
  pngcheck icnsutils
  python3
  # running under a virtual display, end-to-end tests and screenshots
  xvfb xauth openbox trayer xdotool x11-utils imagemagick dbus-x11 iproute2
  # the web engine's sandbox for web processes, which the application turns on
  bubblewrap xdg-dbus-proxy
  fonts-noto-cjk
  # page tests
  chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Node.js may come from elsewhere than Debian on a developer's machine; only add it when absent.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages of the page tests (playwright-core drives Debian's chromium; it downloads no browser).
if [ -f tests/page/package.json ]; then
  stamp=tests/page/node_modules/.install-stamp
  if [ ! -f "$stamp" ] || [ tests/page/package.json -nt "$stamp" ] ||
     { [ -f tests/page/package-lock.json ] && [ tests/page/package-lock.json -nt "$stamp" ]; }; then
    if [ -f tests/page/package-lock.json ]; then
      (cd tests/page && npm ci --no-audit --no-fund --loglevel=error)
    else
      (cd tests/page && npm install --no-audit --no-fund --loglevel=error)
    fi
    touch "$stamp"
  fi
fi
