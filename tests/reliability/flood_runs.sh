#!/bin/bash
# By hand, not by ctest: RUNS rounds of a flood. Two hosts broadcast to port 27961 for
# 6 s as fast as they can (flood_sender) while harkener-scan --json --seconds 5 runs on
# a third and flood_watch (the program's engine on 27961, its registry aged each second)
# on a fourth. Counts the rounds in which each lists both real servers.
# Usage: flood_runs.sh BUILD_DIR [RUNS] [AS]   (AS: root, the default, or nobody)
set -u
build=$1 runs=${2:-20} as=${3:-root}
server=/usr/games/openarena-server
source "$(dirname "$0")/../netns/netlan.sh"
source "$(dirname "$0")/../netns/gameserver.sh"
netlan_require
netlan_require_tools "$server" quakestat jq setpriv
netlan_create 6 || exit 1
work=$(mktemp -d)
chmod 755 "$work"
trap 'netlan_destroy; rm -rf "$work"' EXIT

NETLAN_GAME_HOMES=$work netlan_start_game_server 1 27960 "Alpha Arena" oa_dm1
NETLAN_GAME_HOMES=$work netlan_start_game_server 2 27963 "Bravo Base" oa_dm2
netlan_wait_for_game_server 3 1 27960 || exit 1
netlan_wait_for_game_server 3 2 27963 || exit 1
real="[\"$(netlan_addr 1):27960\",\"$(netlan_addr 2):27963\"]"
user=()
[[ $as == nobody ]] && user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work")

scan_ok=0 watch_ok=0
for ((run = 1; run <= runs; run++)); do
    netlan_spawn 4 "$build/tests/reliability/flood_sender" 27961 6 hostile4 >"$work/sent4"
    flood4=$NETLAN_PID
    netlan_spawn 5 "$build/tests/reliability/flood_sender" 27961 6 hostile5 >"$work/sent5"
    flood5=$NETLAN_PID
    sleep 0.5
    netlan_spawn 6 "${user[@]}" "$build/tests/reliability/flood_watch" 5 1 >"$work/watch.json"
    watcher=$NETLAN_PID
    netlan_exec 3 "${user[@]}" "$build/src/scan/harkener-scan" --json --seconds 5 >"$work/scan.json"
    wait "$watcher" "$flood4" "$flood5"
    scan=$(jq -c '[.[] | "\(.address):\(.port)" | select(. == ($r | .[]))] | sort' --argjson r "$real" "$work/scan.json")
    watch=$(jq -c '[.servers[] | "\(.Ip):\(.Port)" | select(. == ($r | .[]))] | sort' --argjson r "$real" "$work/watch.json")
    [[ $scan == "$real" ]] && scan_ok=$((scan_ok + 1))
    [[ $watch == "$real" ]] && watch_ok=$((watch_ok + 1))
    echo "run $run: harkener-scan $scan, flood_watch $watch, sent $(cat "$work/sent4") / $(cat "$work/sent5"), flood_watch listed $(jq '.final.entries' "$work/watch.json")"
done
echo "as $as: harkener-scan listed both real servers in $scan_ok of $runs runs; flood_watch in $watch_ok of $runs"
