#!/bin/bash
# What a player picks a server by, from real game servers on a namespace LAN: a server
# with three bots, one with a password, and one on port 27970 that no broadcast reaches,
# asked with --add (by address, and by host name with the default port left out for a
# fourth on 27960 of another host). harkener-scan --json --players gives each its ping,
# humans and bots, game type, password mark and players.
# Usage: scan_details_test.sh PATH_TO_HARKENER_SCAN
set -u
scan=$1
server=/usr/games/openarena-server
source "$(dirname "$0")/../netns/netlan.sh"
source "$(dirname "$0")/../netns/expect.sh"
source "$(dirname "$0")/../netns/gameserver.sh"
netlan_require
netlan_require_tools "$server" quakestat jq

# host1: bots; host2: a password server on 27960 and one on 27970; host3: the scanner.
netlan_create 3 || exit 1
work=$(mktemp -d)
trap 'netlan_destroy; rm -rf "$work"' EXIT
start_server() { NETLAN_GAME_HOMES=$work netlan_start_game_server "$@"; }
start_server 1 27960 "Bot Arena" oa_dm1 12 +addbot Angelyss 1 +addbot Gargoyle 1 +addbot Major 1
start_server 2 27960 "^1Locked" oa_dm4 8 +set g_password secret +set g_gametype 3
start_server 2 27970 "Far Away" oa_dm2 4
for target in "1 27960" "2 27960" "2 27970"; do
    netlan_wait_for_game_server 3 $target || { echo "FAIL: server $target never came up"; exit 1; }
done
# The bots join a moment after the map.
for _ in $(seq 50); do
    [[ $(netlan_exec 3 quakestat -q3s "$(netlan_addr 1):27960" -raw , -P 2>/dev/null | grep -c ',0$') -ge 3 ]] && break
    sleep 0.2
done
netlan_hosts_line 3 "$(netlan_addr 2) bravo"

far="$(netlan_addr 2):27970"
netlan_exec 3 "$scan" --json --players --add "$far" --seconds 2 >"$work/scan.json"
expect "the search ends with 0" "$?" 0
field() { jq -c --arg a "$1" --argjson p "$2" ".[] | select(.address == \$a and .port == \$p) | $3" "$work/scan.json"; }
expect "the server on 27970 is listed" "$(field "$(netlan_addr 2)" 27970 .info.hostname)" '"Far Away"'
expect "its ping is timed" "$(field "$(netlan_addr 2)" 27970 '.ping | type')" '"number"'
expect "the bot server's ping is under 100 ms" "$(field "$(netlan_addr 1)" 27960 '.ping < 100 and .ping >= 0')" true
expect "the bot server's humans and bots" "$(field "$(netlan_addr 1)" 27960 '[.humans, .bots]')" '[0,3]'
expect "the bot server's players" "$(field "$(netlan_addr 1)" 27960 '[.players[] | [.name, .bot]] | sort')" \
    '[["Angelyss",true],["Gargoyle",true],["Major",true]]'
expect "the bot server's type" "$(field "$(netlan_addr 1)" 27960 .gametypeName)" '"Free For All"'
expect "the password server" "$(field "$(netlan_addr 2)" 27960 '[.password, .gametypeName, .players]')" \
    '[true,"Team Deathmatch",[]]'
expect "an open server has no password" "$(field "$(netlan_addr 1)" 27960 .password)" false

# A quick search (no --seconds) with the far server given by host name.
netlan_exec 3 "$scan" --json --add bravo:27970 >"$work/quick.json"
expect "a quick search ends with 0" "$?" 0
expect "the named server is asked too" "$(jq -c '[.[] | "\(.address):\(.port)"] | sort' "$work/quick.json")" \
    "$(printf '"%s"\n' "$(netlan_addr 1):27960" "$(netlan_addr 2):27960" "$far" | jq -sc .)"
expect "no players without --players" "$(jq -c '[.[] | has("players")] | unique' "$work/quick.json")" '[false]'
netlan_exec 3 "$scan" --add "$far" >"$work/table.txt"
expect "the table shows ping and type" "$(head -1 "$work/table.txt" | tr -s ' ')" "ADDRESS HOSTNAME NAME MAP PLAYERS PING TYPE PROTOCOL"
row=$(grep "^$(netlan_addr 1):27960" "$work/table.txt")
expect "the bot server's row tells bots, a ping and the type" \
    "$([[ $row =~ " 0+3 bots/12 "+[0-9]+" "+"Free For All " ]] && echo yes)" yes
# As a user without raw sockets, as players run it. The servers answer one address
# about ten queries at once, then one a second: the scans above took that many.
sleep 5
netlan_exec 3 setpriv --reuid=65534 --regid=65534 --clear-groups "$scan" --json --players --add "$far" >"$work/user.json"
expect "unprivileged: the far server and the bots" \
    "$(jq -c --arg a "$(netlan_addr 1)" '[(.[] | select(.port == 27970) | .info.hostname), (.[] | select(.address == $a) | [.bots, (.players | length)])]' "$work/user.json")" \
    '["Far Away",[3,3]]'

netlan_exec 3 "$scan" --add "nowhere:99999" >/dev/null 2>"$work/bad.txt"
expect "a bad --add is refused" "$?" 2
jq -c '.[] | {address, port, ping, humans, bots, gametypeName, password, players}' "$work/scan.json"
cat "$work/table.txt"
exit $((failures > 0))
