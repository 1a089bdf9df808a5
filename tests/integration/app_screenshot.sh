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
netlan_require
netlan_require_tools "$server" quakestat Xvfb openbox xprop import

netlan_create 3 || exit 1
work=$(mktemp -d)
source "$(dirname "$0")/../netns/xdisplay.sh"
trap 'netlan_destroy; rm -rf "$work"' EXIT

start_server() { NETLAN_GAME_HOMES=$work netlan_start_game_server "$@"; } # HOST PORT NAME MAP PLAYERS
answers() { netlan_exec 3 quakestat -q3s "$(netlan_addr "$1"):$2" -raw , | grep -q "^Q3S,[^,]*,[^,]"; }

start_server 1 27960 "^1Frag^7Fest ^3LAN" oa_dm1 16
start_server 1 27962 "Rocket Arena ^4(CTF)" oa_ctf2 12
start_server 2 27961 "^2Green^7Room" aggressor 8
start_server 2 27963 "Noobs welcome - instagib all night long, bring snacks" delta 24
for server_port in "1 27960" "1 27962" "2 27961" "2 27963"; do
    until_true 20 answers $server_port
done

xdisplay_start_program 3 "$program"
# The table is filled at the tick after the first answers: two ticks are plenty.
sleep 3
on_display 3 import -window "$(main_window 3)" "$output"
echo "saved $output"
