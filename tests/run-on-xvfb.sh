#!/bin/sh
# Runs a command on an X server of its own (Xvfb), as xvfb-run does, but safe
# to start many times at once: the server takes a free display number itself
# (-displayfd) and names it once it accepts connections.  xvfb-run -a picks
# the number from the lock files before its server takes it, so tests that
# start together can meet on one display and be refused there.
#
#   run-on-xvfb.sh [-s "server arguments"] command [argument...]
#
# The default screen is 1280x1024x24, as xvfb-run's; a test whose name says
# "On<A><width>By<height>Screen" gets a screen of that size.  Only clients holding
# this run's cookie may connect.  The command's exit status is the script's.
set -u

server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
  server_args=$2
  shift 2
fi
if [ "$#" -eq 0 ]; then
  echo "usage: $0 [-s \"server arguments\"] command [argument...]" >&2
  exit 2
fi
# A test that names a screen size ("...OnA1366By768Screen...", as CTest runs
# one test of a program: --gtest_filter=Suite.Name) gets a screen of that
# size, whatever its program's screen, so that journeys on several screen
# sizes share one program.
for argument in "$@"; do
  case "$argument" in
    --gtest_filter=*)
      size=$(printf '%s\n' "$argument" | sed -n 's/.*OnA\([0-9][0-9]*\)By\([0-9][0-9]*\)Screen.*/\1x\2x24/p')
      if [ -n "$size" ]; then
        server_args="-screen 0 $size"
      fi
      ;;
  esac
done

# shellcheck source=tests/x-server-common.sh
. "$(dirname "$0")/x-server-common.sh"
x_server_folder run-on-xvfb
x_server_cookie
# shellcheck disable=SC2086 # the server arguments are words
Xvfb -displayfd 3 $server_args -nolisten tcp -auth "$dir/server" 3>"$dir/display" </dev/null >"$dir/log" 2>&1 &
server=$!
x_server_display Xvfb "$dir/log"
x_server_run "$@"
