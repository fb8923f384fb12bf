#!/bin/sh
# Stands in for the system browser: records each address it is handed, one per line.
printf '%s\n' "$*" >>"${TEMBREL_E2E_OPENER_LOG:-/dev/null}"
