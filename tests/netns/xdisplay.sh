# xdisplay.sh: the real program under Xvfb with openbox on a namespace LAN host. Source
# it after netlan.sh; set work (a scratch directory) first.
#
#   xdisplay_start_program 3 PROGRAM   # X server, window manager, then the program
#   on_display 3 import -window "$(main_window 3)" out.png

display=":$((100 + RANDOM % 400))"

until_true() { # SECONDS COMMAND...: retries the command until it succeeds or time is up
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || { echo "FAIL: gave up waiting for: $*" >&2; exit 1; }
        sleep 0.1
    done
}
on_display() { local host=$1; shift; netlan_exec "$host" env DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/.config" "$@"; }
main_window() { on_display "$1" xprop -root _NET_CLIENT_LIST | grep -o "0x[0-9a-f]*" | head -1; }
has_main_window() { [[ -n $(main_window "$1") ]]; }
wm_running() { on_display "$1" xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }

xdisplay_start_program() { # HOST PROGRAM: returns once its main window is mapped
    netlan_spawn "$1" Xvfb "$display" -screen 0 1024x700x24 -nolisten tcp
    until_true 10 test -e "/tmp/.X11-unix/X${display#:}"
    netlan_spawn "$1" env DISPLAY="$display" HOME="$work" openbox
    # A window mapped before the window manager runs may stay unmanaged and unlisted.
    until_true 10 wm_running "$1"
    netlan_spawn "$1" env DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/.config" "$2"
    until_true 10 has_main_window "$1"
}
