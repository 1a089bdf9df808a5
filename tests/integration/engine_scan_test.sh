#!/bin/bash
# Real game servers on a private namespace LAN, found by harkener-scan on another host:
# every server listed with address, port, name from the scanner's host table and the
# info keys it sends; a server on the scanning host listed under that host's LAN address;
# a noisy host does not disturb the search; a server stopped during a run dropped after the registry time-out.
# A host whose servers' names hold a NUL, escape sequences and a newline with a forged
# row gets one plain row per server; two scans side by side both list every server.
# Usage: engine_scan_test.sh PATH_TO_HARKENER_SCAN PATH_TO_SCAN_NOISE PATH_TO_HOSTILE_SERVERS
set -u
scan=$1
noise=$2
hostile=$3
server=/usr/games/openarena-server
source "$(dirname "$0")/../netns/netlan.sh"
source "$(dirname "$0")/../netns/expect.sh"
source "$(dirname "$0")/../netns/gameserver.sh"
netlan_require
netlan_require_tools "$server" quakestat jq

# host1, host2: servers; host3: the scanner (and a server of its own); host4: noise;
# host5: three servers with hostile names.
netlan_create 5 || exit 1
work=$(mktemp -d)
trap 'netlan_destroy; rm -rf "$work"' EXIT


start_server() { NETLAN_GAME_HOMES=$work netlan_start_game_server "$@"; } # HOST PORT NAME MAP

wait_for_server() { # HOST PORT, asked from host4
    netlan_wait_for_game_server 4 "$1" "$2" || { echo "FAIL: server $1:$2 never came up"; exit 1; }
}

start_server 1 27960 "Alpha Arena" oa_dm1
start_server 2 27963 "Bravo Base" oa_dm2
start_server 3 27962 "Scanner Side" oa_dm3
wait_for_server 1 27960
wait_for_server 2 27963
wait_for_server 3 27962
netlan_spawn 4 "$noise" "$(netlan_addr 3)" 27961
netlan_spawn 5 "$hostile" "$work/hostile.ready"
netlan_wait_for_file "$work/hostile.ready" 20 || { echo "FAIL: the hostile servers never came up"; exit 1; }
# The scanning host's own server is listed under the host's LAN address.
everyone=("$(netlan_addr 1):27960" "$(netlan_addr 2):27963" "$(netlan_addr 3):27962" "$(netlan_addr 5):27960" "$(netlan_addr 5):27961" "$(netlan_addr 5):27962")
everyone_json=$(printf '%s\n' "${everyone[@]}" | sort | jq -R . | jq -sc .)

scanner=$(netlan_addr 3)
netlan_exec 3 "$scan" --json --seconds 3 >"$work/scan.json"
expect "a search with servers ends with 0" "$?" 0
expect "servers listed" "$(jq -c '[.[] | "\(.address):\(.port)"] | sort' "$work/scan.json")" "$everyone_json"

# check_server HOST PORT NAME MAP: the entry, and what the server tells quakestat
# (name, map, player limit, players) agrees with it. OpenArena speaks protocol 71.
check_server() {
    local entry stat
    entry=$(jq -r --arg a "$(netlan_addr "$1")" --argjson p "$2" \
        '.[] | select(.address == $a and .port == $p) | [.Hostname, .info.hostname, .info.mapname, .info.sv_maxclients, .info.clients, .info.protocol] | join(",")' \
        "$work/scan.json")
    expect "$3 entry" "$entry" "host$1,$3,$4,8,0,71"
    stat=$(netlan_exec 4 quakestat -q3s "$(netlan_addr "$1"):$2" -raw , | cut -d, -f3-6)
    expect "$3 as quakestat sees it" "$stat" "$(cut -d, -f2-5 <<<"$entry")"
}
check_server 1 27960 "Alpha Arena" oa_dm1
check_server 2 27963 "Bravo Base" oa_dm2
check_server 3 27962 "Scanner Side" oa_dm3

# The table, written to a file as a script would get it.
netlan_exec 3 "$scan" >"$work/table.txt"
expect "the default search ends with 0" "$?" 0
expect "no NUL byte in the table" "$(tr -d '\000' <"$work/table.txt" | cmp -s - "$work/table.txt"; echo $?)" 0
expect "no escape byte in the table" "$(LC_ALL=C grep -c $'\e' "$work/table.txt")" 0
expect "one row per server, and the title" "$(wc -l <"$work/table.txt")" $((${#everyone[@]} + 1))
for entry in "${everyone[@]}"; do
    expect "one row for $entry" "$(grep -c "^$entry " "$work/table.txt")" 1
done
expect "the forged row shows inside its server's row" "$(grep -c 'Two.10.1.2.3:27960  fake.lan' "$work/table.txt")" 1

# Each address named one way on every line: the name from the scanner's host table.
netlan_exec 3 "$scan" --json >"$work/quick.json"
expect "the default search lists every server" "$(jq -c '[.[] | "\(.address):\(.port)"] | sort' "$work/quick.json")" "$everyone_json"
expect "every host named one way" "$(jq -c '[group_by(.address)[] | [.[].Hostname] | unique] | sort' "$work/quick.json")" \
    '[["host1"],["host2"],["host3"],["host5"]]'

# Two scans side by side: each asks from a port of its own and hears every answer.
netlan_spawn 3 "$scan" --json >"$work/left.json"
left=$NETLAN_PID
netlan_exec 3 "$scan" --json >"$work/right.json"
wait "$left"
for side in left right; do
    expect "the $side of two scans lists every server" "$(jq -c '[.[] | "\(.address):\(.port)"] | sort' "$work/$side.json")" "$everyone_json"
done

started=$SECONDS
message=$(netlan_exec 3 "$scan" --seconds 1e300 2>&1 >/dev/null)
expect "--seconds 1e300 ends with 2" "$?" 2
expect "at once" "$((SECONDS - started <= 1))" 1
expect "with one line naming the option" "$(grep -c -- '--seconds' <<<"$message")/$(wc -l <<<"$message")" 1/1

# Server 2 stops 1.5 s into a 7 s search at top speed: gone after the 3 s time-out.
netlan_spawn 3 "$scan" --json --seconds 7 --speed 2 >"$work/timeout.json"
searcher=$NETLAN_PID
sleep 1.5
for pid in $(ip netns pids "$(netlan_ns 2)"); do kill -TERM "$pid"; done
wait "$searcher"
expect "a stopped server is dropped, the others kept" "$(jq -c '[.[] | "\(.address):\(.port)"] | sort' "$work/timeout.json")" \
    "$(printf '%s\n' "${everyone[@]}" | grep -v "^$(netlan_addr 2):" | sort | jq -R . | jq -sc .)"

for host in 1 3 5; do
    for pid in $(ip netns pids "$(netlan_ns $host)"); do kill -TERM "$pid"; done
done
netlan_exec 3 "$scan" --seconds 1 >/dev/null
expect "a search without servers ends with 1" "$?" 1

exit $((failures > 0))
