#!/bin/bash
# harkener-scan beside the real program on one host: four real game servers on a private
# namespace LAN, the program under Xvfb with openbox on host 3, and scans on the same
# host while it searches. Every scan must list every server; the program's window is
# grabbed afterwards to show that it lists them all too. The scans are two seconds
# apart: a server answers ten queries from one address at once, then one a second (the
# program's and the scans' together), and a scan asks each port twice. Run by hand,
# not by ctest.
# Usage: scan_beside_program.sh PATH_TO_HARKENER PATH_TO_HARKENER_SCAN OUTPUT.png [SCANS]
set -u
program=$1
scan=$2
output=$3
scans=${4:-10}
server=/usr/games/openarena-server
source "$(dirname "$0")/../netns/netlan.sh"
source "$(dirname "$0")/../netns/expect.sh"
source "$(dirname "$0")/../netns/gameserver.sh"
netlan_require
netlan_require_tools "$server" quakestat Xvfb openbox xprop import jq

netlan_create 3 || exit 1
work=$(mktemp -d)
source "$(dirname "$0")/../netns/xdisplay.sh"
trap 'netlan_destroy; rm -rf "$work"' EXIT

servers=("1 27960" "1 27962" "2 27961" "2 27963")
for entry in "${servers[@]}"; do
    read -r host port <<<"$entry"
    NETLAN_GAME_HOMES=$work netlan_start_game_server "$host" "$port" "Server $host-$port" oa_dm1
done
for entry in "${servers[@]}"; do
    netlan_wait_for_game_server 3 $entry || { echo "FAIL: server $entry never came up"; exit 1; }
done
everyone=$(for entry in "${servers[@]}"; do read -r h p <<<"$entry"; echo "$(netlan_addr "$h"):$p"; done | jq -R . | jq -sc 'sort')

xdisplay_start_program 3 "$program"

for ((run = 1; run <= scans; run++)); do
    netlan_exec 3 env HOME="$work" XDG_CONFIG_HOME="$work/.config" "$scan" --json >"$work/scan.json"
    expect "scan $run beside the program lists every server" "$(jq -c '[.[] | "\(.address):\(.port)"] | sort' "$work/scan.json")" "$everyone"
    sleep 2
done
netlan_exec 3 env HOME="$work" XDG_CONFIG_HOME="$work/.config" "$scan" --json --seconds 3 >"$work/long.json"
expect "a 3 s scan beside the program lists every server" "$(jq -c '[.[] | "\(.address):\(.port)"] | sort' "$work/long.json")" "$everyone"
on_display 3 import -window "$(main_window 3)" "$output"
echo "saved $output (the program after the scans)"
exit $((failures > 0))
