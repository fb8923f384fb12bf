#!/usr/bin/env bash
# Installs the Debian and npm packages of the groups named on the command line:
#   run      building and running the application (on a virtual display where there is none)
#   test     what the tests, fuzzing and benchmarks add
#   package  what building and checking the .deb and .rpm packages adds
# Without arguments: run and test. Idempotent: when everything is present it only checks.
set -euo pipefail
cd "$(dirname "$0")/.."

groups=("$@")
((${#groups[@]})) || groups=(run test)

run_packages=(
  # build
  g++ cmake ninja-build pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev
  nlohmann-json3-dev libbrotli-dev zlib1g-dev libdbusmenu-gtk3-dev
  # running: the system browser for links that leave the console, the Chinese menu texts
  xdg-utils fonts-noto-cjk
  # running without a display: virtual display, window manager, screenshot
  xvfb xauth openbox xdotool imagemagick dbus-daemon
  # the web engine's sandbox for web processes, which the application turns on
  bubblewrap xdg-dbus-proxy
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  clang-16 libclang-rt-16-dev libc++-16-dev libc++abi-16-dev
  pngcheck icnsutils
  # the widget tests' tray, which works on X windows directly
  libx11-dev
  python3 python3-gi
  # end-to-end tests: tray host, window inspection, session bus, network namespace
  trayer x11-utils dbus-x11 iproute2
  # page tests
  chromium
)
package_packages=(
  dpkg-dev rpm desktop-file-utils appstream lintian
)

packages=()
npm_needed=0
for group in "${groups[@]}"; do
  case $group in
    run) packages+=("${run_packages[@]}") ;;
    test) packages+=("${test_packages[@]}"); npm_needed=1 ;;
    package) packages+=("${package_packages[@]}") ;;
    *) echo "install-deps.sh: unknown group '$group' (run, test or package)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((npm_needed)); then
  # Node.js may come from elsewhere than Debian on a developer's machine; only add it when absent.
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
fi

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages of the page tests (playwright-core drives Debian's chromium; it downloads no browser).
if ((npm_needed)) && [ -f tests/page/package.json ]; then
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
