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

dir=$(mktemp -d "${TMPDIR:-/tmp}/run-on-xvfb.XXXXXX") || exit 1
server=
clean_up() {
  if [ -n "$server" ]; then
    # A bounded wait for the server, then SIGKILL: nothing of the run may
    # outlive it.
    kill "$server" 2>/dev/null
    tries=0
    while kill -0 "$server" 2>/dev/null && [ "$tries" -lt 50 ]; do
      sleep 0.1
      tries=$((tries + 1))
    done
    kill -9 "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The server reads every entry of its file, whatever display it names; the
# client's entry must name the display, known only once the server runs.
cookie=$(mcookie)
xauth -q -f "$dir/server" add :0 . "$cookie" 2>/dev/null || exit 1
mkfifo "$dir/display" || exit 1
# shellcheck disable=SC2086 # the server arguments are words
Xvfb -displayfd 3 $server_args -nolisten tcp -auth "$dir/server" 3>"$dir/display" </dev/null >"$dir/log" 2>&1 &
server=$!
display=
read -r display <"$dir/display"
case "$display" in
  '' | *[!0-9]*)
    echo "$0: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    exit 1
    ;;
esac
xauth -q -f "$dir/client" add ":$display" . "$cookie" 2>/dev/null || exit 1

# No session bus: the address names a socket that is not there, so GLib
# fails to connect at once instead of starting a bus of its own (which
# would outlive the test and hold CTest's pipes).  A test that needs a bus
# starts one of its own.
DISPLAY=":$display" XAUTHORITY="$dir/client" DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus" "$@"
status=$?
exit "$status"
