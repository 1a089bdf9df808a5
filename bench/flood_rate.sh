#!/bin/bash
# Datagrams the engine handles per second, end to end on a namespace LAN: two hosts
# flood the receive port (answers of invented servers, garbage, truncated
# datagrams, 64 at a time) while a third searches as the program does. Prints the datagrams handled
# per second of wall time and per second of processor time (one core's worth), and
# what the senders sent. Needs root.
# Usage: flood_rate.sh BUILD_DIR SECONDS OUTPUT_FILE
set -u
build=$1 seconds=$2 output=$3
source "$(dirname "$0")/../tests/netns/netlan.sh"
netlan_require
netlan_create 3 || exit 1
work=$(mktemp -d)
trap 'netlan_destroy; rm -rf "$work"' EXIT

netlan_spawn 1 "$build/bench/bench_flood_rate" "$seconds" >"$work/engine.txt"
engine=$NETLAN_PID
sleep 0.3
netlan_spawn 2 "$build/bench/bench_flood_blaster" "$(netlan_addr 1)" 27961 "$seconds" flood2 >"$work/sender2.txt"
sender2=$NETLAN_PID
netlan_spawn 3 "$build/bench/bench_flood_blaster" "$(netlan_addr 1)" 27961 "$seconds" flood3 >"$work/sender3.txt"
sender3=$NETLAN_PID
wait "$sender2" "$sender3" "$engine" || exit 1
read -r datagrams wall cpu <"$work/engine.txt"
sent=$(cat "$work/sender2.txt" "$work/sender3.txt" | awk '{ s += $1 } END { print s }')
awk -v d="$datagrams" -v w="$wall" -v c="$cpu" -v s="$sent" -v t="$seconds" 'BEGIN {
    printf "handled %d datagrams in %.2f s wall, %.2f s of processor time\n", d, w, c
    printf "per_wall_second %.0f\nper_cpu_second %.0f\nsent_per_second %.0f\n", d / w, d / c, s / t
}' | tee "$output"
