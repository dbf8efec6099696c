#!/bin/sh
# Runs the command with openbox managing the X display it is given (xvfb-run's);
# without openbox the command runs alone and is told why (TAVELLO_NO_WM).
if ! command -v openbox >/dev/null 2>&1; then
  TAVELLO_NO_WM="openbox is not installed (scripts/setup installs it)"
  export TAVELLO_NO_WM
  exec "$@"
fi
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
