#!/bin/bash
# Pictures of what a player picks a server by, with the real program under Xvfb on a
# namespace LAN: a server with three bots, one with a password, one on port 27970 that
# no broadcast reaches. The server on 27970 is added through "Add Server…", the program
# is started again (the server must still be listed), and Play must start the game with
# "+connect" and that server's address and port. Run by hand, not by ctest.
# Usage: details_screenshots.sh PATH_TO_HARKENER OUTPUT_DIRECTORY
set -u
program=$1
out=$(realpath -m "$2")
mkdir -p "$out"
server=/usr/games/openarena-server
source "$(dirname "$0")/../netns/netlan.sh"
source "$(dirname "$0")/../netns/gameserver.sh"
netlan_require
netlan_require_tools "$server" quakestat Xvfb openbox xprop import xdotool

netlan_create 3 || exit 1
work=$(mktemp -d)
source "$(dirname "$0")/../netns/xdisplay.sh"
trap 'netlan_destroy; rm -rf "$work"' EXIT
start_server() { NETLAN_GAME_HOMES=$work netlan_start_game_server "$@"; }
answers() { netlan_exec 3 quakestat -q3s "$(netlan_addr "$1"):$2" -raw , | grep -q "^Q3S,[^,]*,[^,]"; }
start_server 1 27960 "^3Bot ^7Arena" oa_dm1 12 +addbot Angelyss 2 +addbot Gargoyle 3 +addbot Major 1
start_server 1 27962 "^1Locked ^7Room" oa_dm4 8 +set g_password secret +set g_gametype 3
start_server 2 27970 "^5Far ^7Away" oa_dm2 4
for target in "1 27960" "1 27962" "2 27970"; do until_true 20 answers $target; done
sleep 2 # the bots join

shot() { on_display 3 import -window root "$out/$1.png"; echo "saved $out/$1.png"; }
key() { on_display 3 xdotool key "$@"; sleep 0.5; }
window_origin() { on_display 3 xdotool getwindowgeometry --shell "$(main_window 3)" | grep -E '^(X|Y)=' | cut -d= -f2 | tr '\n' ' '; }
# Row N of the table (0 first), in screen coordinates: the first row's middle lies 50
# pixels below the window's top, rows are 18 apart.
row_point() { read -r x y <<<"$(window_origin)"; echo "$((x + 120)) $((y + 50 + 18 * $1))"; }
click_row() { on_display 3 xdotool mousemove $(row_point "$1") click 1; sleep 0.5; }

# The game: a script that writes down its arguments.
cat >"$work/game" <<'GAME'
#!/bin/sh
echo "$@" >"$(dirname "$0")/game-arguments"
GAME
chmod +x "$work/game"
mkdir -p "$work/.config/Harkener"
printf '[General]\nQ3TestPath=%s\npollSpeed=1\n' "$work/game" >"$work/.config/Harkener/Harkener.ini"

xdisplay_start_program 3 "$program"
sleep 4
click_row 0
shot table
on_display 3 xdotool mousemove $(row_point 0); sleep 0.3
on_display 3 xdotool mousemove_relative 4 2; sleep 2.5
shot tooltip
key space
sleep 2.5
shot details
key Escape
# Add Server… from the context menu: third item, after Play and Server Details.
on_display 3 xdotool mousemove $(row_point 1) click 3; sleep 0.7
key Down Down Down Return
on_display 3 xdotool type --delay 30 "$(netlan_addr 2):27970"; sleep 0.3
shot add-server
key Return
sleep 5
shot table-added
grep AddedServers "$work/.config/Harkener/Harkener.ini"

# Started again: the added server is still asked and listed.
# Only one program gets the answers on 27961: the first must be gone.
for pid in $(ip netns pids "$(netlan_ns 3)"); do
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) == harkener ]] && kill "$pid"
done
sleep 1
netlan_spawn 3 env DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/.config" "$program"
until_true 10 has_main_window 3
sleep 5
shot table-restarted
# The rows by name: Bot Arena, Far Away, Locked Room. Play on the second.
on_display 3 xdotool mousemove $(row_point 1) click --repeat 2 --delay 80 1
sleep 2
echo "game arguments: $(cat "$work/game-arguments" 2>/dev/null)"
