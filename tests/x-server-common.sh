# shellcheck shell=sh
# What run-on-xvfb.sh and run-on-xorg-dummy.sh share, sourced by both: a
# folder of the run's own, removed at the end together with the server; the
# cookie only this run's clients hold; the display number the server names
# once it accepts connections; the command run on that display.
#
#   x_server_folder NAME        makes $dir, and the clean-up at the exit that
#                               ends the server whose process is $server
#   x_server_cookie             $cookie in the server's authority file
#                               $dir/server, and the pipe $dir/display the
#                               server names its display on (-displayfd 3)
#   x_server_display NAME LOG...  reads the display number; without one, says
#                               NAME did not start, shows its logs and exits
#   x_server_run COMMAND...       runs the command on the display and exits
#                               with its status

x_server_folder() {
  dir=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || exit 1
  server=
  trap x_server_clean_up EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

x_server_clean_up() {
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

# The server reads every entry of its file, whatever display it names; the
# client's entry must name the display, known only once the server runs.
x_server_cookie() {
  cookie=$(mcookie)
  xauth -q -f "$dir/server" add :0 . "$cookie" 2>/dev/null || exit 1
  mkfifo "$dir/display" || exit 1
}

x_server_display() {
  x_server_name=$1
  shift
  display=
  read -r display <"$dir/display"
  case "$display" in
    '' | *[!0-9]*)
      echo "$0: $x_server_name did not start:" >&2
      cat "$@" >&2 2>/dev/null
      exit 1
      ;;
  esac
  xauth -q -f "$dir/client" add ":$display" . "$cookie" 2>/dev/null || exit 1
}

# No session bus: the address names a socket that is not there, so GLib
# fails to connect at once instead of starting a bus of its own (which
# would outlive the test and hold CTest's pipes).  A test that needs a bus
# starts one of its own.
x_server_run() {
  DISPLAY=":$display" XAUTHORITY="$dir/client" DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus" "$@"
  exit "$?"
}
