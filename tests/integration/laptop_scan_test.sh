#!/bin/bash
# harkener-scan on a laptop-like host (tests/netns/laptop.sh): two LANs with the default
# route on one, a port-less bridge listed first, a game server on the laptop itself.
# Every server is listed, the laptop's own under its LAN address, as root and as an
# unprivileged user, within 4.5 s for a 3 s search, also with the laptop's name in no
# hosts file and a name server that never answers. A network that comes up 3 s after the
# start, and an address replaced while the search runs, need no restart.
# Usage: laptop_scan_test.sh PATH_TO_HARKENER_SCAN
set -u
scan=$1
server=/usr/games/openarena-server
source "$(dirname "$0")/../netns/netlan.sh"
source "$(dirname "$0")/../netns/expect.sh"
source "$(dirname "$0")/../netns/gameserver.sh"
source "$(dirname "$0")/../netns/laptop.sh"
netlan_require
netlan_require_tools "$server" quakestat jq setpriv

laptop_create || exit 1
work=$(mktemp -d)
chmod 755 "$work"
trap 'netlan_destroy; rm -rf "$work"' EXIT

start_server() { NETLAN_GAME_HOMES=$work netlan_start_game_server "$@"; } # HOST PORT NAME MAP
start_server 1 27962 "Laptop Lair" oa_dm1
start_server 2 27960 "Lan One" oa_dm2
start_server 3 27963 "Lan Two" oa_dm3
netlan_wait_for_game_server 1 1 27962 || { echo "FAIL: the laptop's server never came up"; exit 1; }
netlan_wait_for_game_server 1 2 27960 || { echo "FAIL: the LAN one server never came up"; exit 1; }
until netlan_exec 1 quakestat -q3s "$(laptop_far_addr):27963" -raw , 2>/dev/null | grep -q "^Q3S,[^,]*,[^,]"; do
    ((SECONDS < 30)) || { echo "FAIL: the LAN two server never came up"; exit 1; }
    sleep 0.1
done

listed() { jq -c '[.[] | "\(.address):\(.port)"] | sort' "$1"; }
everyone() { # LAPTOP_ADDRESS: the servers as the laptop lists them
    printf '%s\n' "$1:27962" "$(netlan_addr 2):27960" "$(laptop_far_addr):27963" | sort | jq -R . | jq -sc .
}
# search WHAT AS LAPTOP_ADDRESS: a 3 s search as root or as nobody.
search() {
    local file="$work/$1-$2.json" started=$EPOCHREALTIME status
    if [[ $2 == root ]]; then
        netlan_exec 1 "$scan" --json --seconds 3 >"$file"
    else
        netlan_exec 1 setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work" "$scan" --json --seconds 3 >"$file"
    fi
    status=$?
    local took
    took=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
    echo "$1 as $2: $took s"
    expect "$1 as $2: ends with 0" "$status" 0
    expect "$1 as $2: every LAN and the laptop's own server" "$(listed "$file")" "$(everyone "$3")"
    expect "$1 as $2: ends within 4.5 s" "$(awk -v t="$took" 'BEGIN { print (t <= 4.5) }')" 1
}

laptop_name_on_lan_two
search "name on LAN two" root "$(laptop_addr_two)"
search "name on LAN two" nobody "$(laptop_addr_two)"
laptop_dead_name_server
search "dead name server" root "$(laptop_addr_one)"
search "dead name server" nobody "$(laptop_addr_one)"

# Late network: the cable goes in 3 s after the start; the search goes on by itself.
laptop_network_down
netlan_spawn 1 setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work" "$scan" --json --seconds 6 --speed 2 \
    >"$work/late.json" 2>"$work/late.log"
searcher=$NETLAN_PID
sleep 3
laptop_network_up
wait "$searcher"
expect "late network: ends with 0" "$?" 0
expect "late network: every server listed" "$(listed "$work/late.json")" "$(everyone "$(laptop_addr_one)")"
expect "late network: no failure reported" "$(grep -c -i 'failed\|exception' "$work/late.log")" 0

# A new address while searching: LAN one's server moves to another port after the
# change, so it can only be heard through queries that carry the new address.
netlan_spawn 1 "$scan" --json --seconds 7 --speed 2 >"$work/moved.json"
searcher=$NETLAN_PID
sleep 1
ip -n "$(netlan_ns 1)" addr del "$(laptop_addr_one)/24" dev eth0
ip -n "$(netlan_ns 1)" addr add "${NETLAN_PREFIX}.31/24" dev eth0
ip -n "$(netlan_ns 1)" route replace default dev eth0
for pid in $(ip netns pids "$(netlan_ns 2)"); do kill -TERM "$pid"; done
start_server 2 27961 "Lan One Again" oa_dm2
wait "$searcher"
expect "new address: the server heard only since is listed" \
    "$(jq -c '[.[] | select(.port == 27961) | .address]' "$work/moved.json")" "[\"$(netlan_addr 2)\"]"

exit $((failures > 0))
