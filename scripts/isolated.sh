#!/usr/bin/env bash
# Runs a command with a network and a mount namespace of its own, where they can be made: the
# loopback ports are the run's alone, and so is /tmp/.X11-unix. Without the private socket
# directory, virtual displays of runs in different network namespaces all take ":0" (the abstract
# socket is per namespace) while sharing one socket file there, and the web engine's sandboxed
# processes, which reach the display through that file, may meet another run's display.
# Where the namespaces cannot be made (not root), the command runs as it is.
set -euo pipefail
if command -v ip >/dev/null && unshare --net --mount true 2>/dev/null; then
  exec unshare --net --mount sh -c \
    'mkdir -p /tmp/.X11-unix && mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && ip link set lo up && exec "$@"' \
    sh "$@"
fi
exec "$@"
