#!/bin/bash
# Pictures the real program as users see it: four real game servers on a private
# namespace LAN, the program on a host of its own under Xvfb with openbox, the main
# window grabbed once the servers are listed. Run by hand, not by ctest.
# Usage: app_screenshot.sh PATH_TO_HARKENER OUTPUT.png
set -u
program=$1
output=$2
server=/usr/games/openarena-server
source "$(dirname "$0")/../netns/netlan.sh"
source "$(dirname "$0")/../netns/gameserver.sh"
source "$(dirname "$0")/app_display.sh"
netlan_require
netlan_require_tools "$server" quakestat Xvfb openbox xprop import

netlan_create 3 || exit 1
work=$(mktemp -d)
display=":$((100 + RANDOM % 400))"
trap 'netlan_destroy; rm -rf "$work"' EXIT

main_window() { on_display xprop -root _NET_CLIENT_LIST | grep -o "0x[0-9a-f]*" | head -1; }
has_main_window() { [[ -n $(main_window) ]]; }

app_start_four_servers || exit 1
app_start_display || { echo "FAIL: no display" >&2; exit 1; }
netlan_spawn 3 env DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/.config" "$program"
until_true 10 has_main_window || { echo "FAIL: no main window" >&2; exit 1; }
# The table is filled at the tick after the first answers: two ticks are plenty.
sleep 3
on_display import -window "$(main_window)" "$output"
echo "saved $output"
