#!/usr/bin/env bash
# Builds the release packages of TembrelLite, a .deb and an .rpm, in build/package/packages and
# prints their paths. Installs what building and packaging need from Debian's packages.
#   -DNAME=VALUE   build options, e.g. -DTEMBREL_CONSOLE_URL=https://console.example.cn/console.html
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

for option in "$@"; do
  case $option in
    -D?*=*) ;;
    *) echo "package.sh: only build options -DNAME=VALUE are taken, not '$option'" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh run package
build=build/package
# The console address and opener are reset first, so that a package never keeps the address of
# an earlier run's options.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEMBREL_BUILD_TESTS=OFF \
  "-DTEMBREL_SUBDIRS=tools;platform;context;src" -UTEMBREL_CONSOLE_URL -UTEMBREL_OPENER "$@" >/dev/null
cmake --build "$build"
rm -rf "$build/packages"
(cd "$build" && cpack -G "DEB;RPM" >/dev/null)
for file in "$root/$build"/packages/*.deb "$root/$build"/packages/*.rpm; do
  [ -f "$file" ] || { echo "cpack made no package" >&2; exit 1; }
  echo "$file"
done
