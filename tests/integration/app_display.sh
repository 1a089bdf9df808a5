# app_display.sh: the real program among real game servers, on a display. Source it after
# netlan.sh and gameserver.sh, once the LAN has three hosts and $work and $display are set:
#   app_start_four_servers       # hosts 1 and 2: four OpenArena servers with coloured names
#   app_start_display            # host 3: Xvfb and openbox, ready for windows
#   on_display CMD...            # runs CMD on host 3 against the display, HOME=$work
#   until_true SECONDS CMD...    # retries CMD until it succeeds; 1 when time is up

until_true() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}
on_display() { netlan_exec 3 env DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/.config" "$@"; }

_app_answers() { netlan_exec 3 quakestat -q3s "$(netlan_addr "$1"):$2" -raw , | grep -q "^Q3S,[^,]*,[^,]"; }
_app_wm_running() { on_display xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }

app_start_four_servers() {
    NETLAN_GAME_HOMES=$work netlan_start_game_server 1 27960 "^1Frag^7Fest ^3LAN" oa_dm1 16
    NETLAN_GAME_HOMES=$work netlan_start_game_server 1 27962 "Rocket Arena ^4(CTF)" oa_ctf2 12
    NETLAN_GAME_HOMES=$work netlan_start_game_server 2 27961 "^2Green^7Room" aggressor 8
    NETLAN_GAME_HOMES=$work netlan_start_game_server 2 27963 "Noobs welcome - instagib all night long, bring snacks" delta 24
    local server_port
    for server_port in "1 27960" "1 27962" "2 27961" "2 27963"; do
        until_true 20 _app_answers $server_port || { echo "FAIL: server $server_port never answered" >&2; return 1; }
    done
}

app_start_display() {
    netlan_spawn 3 Xvfb "$display" -screen 0 1024x700x24 -nolisten tcp
    until_true 10 test -e "/tmp/.X11-unix/X${display#:}" || return 1
    netlan_spawn 3 env DISPLAY="$display" HOME="$work" openbox
    # A window mapped before the window manager runs may stay unmanaged and unlisted.
    until_true 10 _app_wm_running
}
