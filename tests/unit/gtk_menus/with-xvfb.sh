#!/usr/bin/env bash
# Runs one test program on a private X server. Xvfb picks a free display itself (-displayfd),
# so parallel test runs do not race for a display number.
set -euo pipefail
fifo_dir=$(mktemp -d)
trap 'kill "${xvfb_pid:-}" 2>/dev/null || true; wait "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.log" &
xvfb_pid=$!
if ! read -r -t 20 display <"$fifo_dir/display"; then
  echo "Xvfb did not start:" >&2
  cat "$fifo_dir/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$display" GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$@"
