#!/bin/bash
# Captures real OpenArena "statusResponse" and "infoResponse" answers for the status
# parser's table: a server with three bots, one with a password and a coloured name, and
# one empty. Answers are written as they arrived, marker included. Run as root; nothing
# leaves the namespace LAN.
# Usage: tests/snoop/capture-status.sh OUTPUT_DIRECTORY
set -eu
out=$(realpath -m "$1")
mkdir -p "$out"
source "$(dirname "$0")/../netns/netlan.sh"
source "$(dirname "$0")/../netns/gameserver.sh"
netlan_require
netlan_create 4
work=$(mktemp -d)
trap 'netlan_destroy; rm -rf "$work"' EXIT

# Bots join once the map runs; a server started with them answers with their lines.
NETLAN_GAME_HOMES=$work netlan_start_game_server 1 27960 "Bot Arena" oa_dm1 12 \
    +addbot Angelyss 1 +addbot Gargoyle 1 +addbot Major 1
NETLAN_GAME_HOMES=$work netlan_start_game_server 2 27970 "^1Locked ^3Room" oa_dm4 8 +set g_password secret
NETLAN_GAME_HOMES=$work netlan_start_game_server 3 27960 "Empty" oa_dm2 4
sleep 6

netlan_exec 4 python3 - "$out" "$(netlan_addr 1)" 27960 "$(netlan_addr 2)" 27970 "$(netlan_addr 3)" 27960 <<'PY'
import socket, sys, time
out, targets = sys.argv[1], list(zip(sys.argv[2::2], map(int, sys.argv[3::2])))
names = ["bots", "password", "empty"]
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.settimeout(0.3)
for name, target in zip(names, targets):
    for command in (b"getinfo xxx", b"getstatus xxx"):
        deadline = time.time() + 20
        while time.time() < deadline:
            s.sendto(b"\xff\xff\xff\xff" + command, target)
            try:
                data, sender = s.recvfrom(65536)
            except socket.timeout:
                continue
            if name == "bots" and command.startswith(b"getstatus") and data.count(b"\n") < 5:
                time.sleep(0.5)  # the bots are still joining
                continue
            open("%s/openarena-%s-%s" % (out, name, command.split()[0].decode()), "wb").write(data)
            break
        else:
            sys.exit("no answer from %s:%d" % target)
PY
ls -l "$out"
