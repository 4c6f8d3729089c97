#!/bin/sh
# Runs a command on an X server of its own that has monitors, as
# run-on-xvfb.sh does with Xvfb: Xorg with the dummy video driver
# (xserver-xorg-video-dummy), whose outputs DUMMY0, DUMMY1 ... RandR turns on
# and places as a desktop's monitors (Xvfb has one screen and no outputs).
# The server starts with DUMMY0 alone at 1920x1080; the command arranges the
# monitors it wants with xrandr, then lets xrandr probe the outputs once more
# (a plain "xrandr"): the driver names an output connected only from the
# probe after it was given a mode, and GDK counts only connected ones.  The
# server takes a free display number
# itself (-displayfd); only clients holding this run's cookie may connect.
# The command's exit status is the script's.
#
#   run-on-xorg-dummy.sh command [argument...]
#
# Xorg runs as the user who starts it: root, or a user Xorg.wrap allows.
set -u

if [ "$#" -eq 0 ]; then
  echo "usage: $0 command [argument...]" >&2
  exit 2
fi

# shellcheck source=tests/x-server-common.sh
. "$(dirname "$0")/x-server-common.sh"
x_server_folder run-on-xorg-dummy

# No input devices (the tests' input goes through XTest), no virtual
# terminal of its own; room in the video memory for a screen of
# 4096x2160 pixels, which two monitors side by side need at most here.
mkdir "$dir/conf.d" || exit 1
cat >"$dir/xorg.conf" <<'CONF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
    Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
    Modeline "1368x768" 85.25 1368 1440 1576 1784 768 771 781 798 -hsync +vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 4096 2160
        Modes "1920x1080"
    EndSubSection
EndSection
CONF

x_server_cookie
Xorg -displayfd 3 -config "$dir/xorg.conf" -configdir "$dir/conf.d" -logfile "$dir/log" -noreset -nolisten tcp \
  -novtswitch -sharevts -auth "$dir/server" 3>"$dir/display" </dev/null >"$dir/output" 2>&1 &
server=$!
x_server_display Xorg "$dir/output" "$dir/log"
x_server_run "$@"
