#!/bin/sh
# Stands in for the system browser: records each address it is handed, one per line, and the
# environment of the last call beside them.
printf '%s\n' "$*" >>"${TEMBREL_E2E_OPENER_LOG:-/dev/null}"
[ -n "$TEMBREL_E2E_OPENER_LOG" ] && env >"$TEMBREL_E2E_OPENER_LOG.env"
exit 0
