#!/bin/bash
# By hand, not by ctest: the program on the laptop-like host (tests/netns/laptop.sh),
# under Xvfb with openbox, started while the laptop's network is down. The network comes
# up 3 s later; later the LAN one address is replaced. Prints the windows (an alert
# would be one more) and the time until the servers show, and saves screenshots.
# Usage: laptop_program_check.sh PATH_TO_HARKENER OUTPUT_DIR [AS]   (AS: root or nobody)
set -u
program=$1 out=$2 as=${3:-root}
server=/usr/games/openarena-server
source "$(dirname "$0")/../netns/netlan.sh"
source "$(dirname "$0")/../netns/gameserver.sh"
source "$(dirname "$0")/../netns/laptop.sh"
netlan_require
netlan_require_tools "$server" quakestat Xvfb openbox xprop import setpriv
laptop_create || exit 1
laptop_dead_name_server
work=$(mktemp -d)
chmod 755 "$work"
mkdir -p "$out"
chmod 777 "$out"
display=":$((100 + RANDOM % 400))"
trap 'netlan_destroy; rm -rf "$work"' EXIT

NETLAN_GAME_HOMES=$work netlan_start_game_server 1 27962 "Laptop Lair" oa_dm1
NETLAN_GAME_HOMES=$work netlan_start_game_server 2 27960 "Lan One" oa_dm2
NETLAN_GAME_HOMES=$work netlan_start_game_server 3 27963 "Lan Two" oa_dm3
sleep 4
user=()
[[ $as == nobody ]] && user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
on_display() { netlan_exec 1 "${user[@]}" env DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/.config" "$@"; }
windows() { on_display xprop -root _NET_CLIENT_LIST | grep -o "0x[0-9a-f]*"; }
titles() { for w in $(windows); do on_display xprop -id "$w" WM_NAME | cut -d= -f2; done | tr '\n' ' '; }

netlan_spawn 1 "${user[@]}" Xvfb "$display" -screen 0 1024x700x24 -nolisten tcp
sleep 1
netlan_spawn 1 "${user[@]}" env DISPLAY="$display" HOME="$work" openbox
sleep 1
mkdir -p "$work/.config/Harkener"
printf '[General]\nstartsIconized=false\npromptBeforeQuit=false\n' >"$work/.config/Harkener/Harkener.ini"
chmod -R a+rwX "$work"
laptop_network_down
netlan_spawn 1 "${user[@]}" env DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/.config" "$program" >"$work/log" 2>&1
sleep 3
echo "network down 3 s after the start: windows: $(titles)"
on_display import -window root "$out/down.png"
laptop_network_up
up=$SECONDS
sleep 22
echo "22 s after the network came up: windows: $(titles)"
on_display import -window root "$out/up.png"
ip -n "$(netlan_ns 1)" addr del "$(laptop_addr_one)/24" dev eth0
ip -n "$(netlan_ns 1)" addr add "${NETLAN_PREFIX}.31/24" dev eth0
ip -n "$(netlan_ns 1)" route replace default dev eth0
for pid in $(ip netns pids "$(netlan_ns 2)"); do kill -TERM "$pid"; done
NETLAN_GAME_HOMES=$work netlan_start_game_server 2 27961 "Lan One After The Change" oa_dm2
sleep 25
echo "25 s after the address change: windows: $(titles)"
on_display import -window root "$out/changed.png"
echo "--- program log"
cat "$work/log"
