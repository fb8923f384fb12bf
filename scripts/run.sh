#!/usr/bin/env bash
# Builds TembrelLite and starts it. On a machine without a display it starts a virtual one
# (Xvfb with a window manager), saves a screenshot of the window once the pages have loaded,
# prints the screenshot's path and keeps the application running until it ends or Ctrl+C.
#   --screenshot-only   without a display: stop everything after the screenshot
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

screenshot_only=0
[ "${1:-}" = "--screenshot-only" ] && screenshot_only=1

bash scripts/install-deps.sh run
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEMBREL_BUILD_TESTS=OFF >/dev/null
cmake --build build/app --target tembrel-lite
app="$root/build/app/src/tembrel-lite"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb chooses a free display itself and writes its number to the descriptor.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1100x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
if ! read -r -t 20 number <"$work/display"; then
  echo "the virtual display did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
echo "no display: running on the virtual display $DISPLAY"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# A session bus of its own: on the machine's bus the program would find a running copy (a
# developer's, another run's) and hand over to it instead of starting.
dbus-daemon --session --nofork --address="unix:path=$work/bus" --print-address=1 >"$work/bus.address" 2>"$work/bus.log" &
pids+=($!)
for _ in $(seq 1 50); do [ -s "$work/bus.address" ] && break; sleep 0.1; done
[ -s "$work/bus.address" ] || { echo "the session bus did not start:" >&2; cat "$work/bus.log" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"

"$app" &
app_pid=$!
pids+=("$app_pid")

window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name '^Tembrel$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || true; echo "the application ended before its window showed" >&2; exit 1; }
  sleep 0.2
done
[ -n "$window" ] || { echo "the window did not show" >&2; exit 1; }

# Give the tab bar and the first tab time to load before the picture is taken.
sleep 5
mkdir -p "$root/build/screenshots"
shot="$root/build/screenshots/tembrel-lite-$(date +%Y%m%d-%H%M%S).png"
import -window "$window" "$shot"
echo "screenshot of the window: $shot"

[ "$screenshot_only" -eq 1 ] && exit 0
echo "the application keeps running on $DISPLAY; press Ctrl+C to end it"
wait "$app_pid"
