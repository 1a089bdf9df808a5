#!/bin/bash
# What one server receives from one Harkener, counted where it arrives: a stand-in
# server on a namespace LAN answers like OpenArena and counts every query per kind; the
# real program runs on another host under Xvfb at the given speed, first with the
# window alone, then with the server's details panel open. Run by hand.
# Usage: server_traffic.sh PATH_TO_HARKENER SPEED SECONDS
set -u
program=$1 speed=$2 seconds=$3
source "$(dirname "$0")/../tests/netns/netlan.sh"
netlan_require
netlan_require_tools Xvfb openbox xdotool
netlan_create 2 || exit 1
work=$(mktemp -d)
source "$(dirname "$0")/../tests/netns/xdisplay.sh"
trap 'netlan_destroy; rm -rf "$work"' EXIT

# The stand-in: answers getinfo and getstatus, appends one line per query to a log.
cat >"$work/standin.py" <<'PY'
import socket, sys, time
log = open(sys.argv[1], "a", buffering=1)
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("", 27960))
info = b"\xff\xff\xff\xffinfoResponse\n\\hostname\\Counter\\mapname\\oa_dm1\\clients\\0\\sv_maxclients\\8\\protocol\\71\\g_humanplayers\\0\\gametype\\0\\g_needpass\\0"
status = b"\xff\xff\xff\xffstatusResponse\n\\sv_hostname\\Counter\\mapname\\oa_dm1\\sv_maxclients\\8\\g_gametype\\0\n"
while True:
    data, sender = s.recvfrom(65536)
    word = data[4:].split(b" ")[0].decode("latin-1")
    log.write("%.3f %s %d\n" % (time.time(), word, len(data)))
    s.sendto(info if word == "getinfo" else status, sender)
PY
netlan_spawn 1 python3 "$work/standin.py" "$work/queries"
mkdir -p "$work/.config/Harkener"
printf '[General]\npollSpeed=%s\n' "$speed" >"$work/.config/Harkener/Harkener.ini"
xdisplay_start_program 2 "$program"
sleep 3
count() { awk -v from="$1" -v to="$2" -v word="$3" '$1 >= from && $1 < to && $2 == word' "$work/queries" | wc -l; }
start=$(date +%s.%N); sleep "$seconds"; end=$(date +%s.%N)
echo "speed $speed, window alone, $seconds s: getinfo $(count "$start" "$end" getinfo), getstatus $(count "$start" "$end" getstatus)"
read -r x y <<<"$(on_display 2 xdotool getwindowgeometry --shell "$(main_window 2)" | grep -E '^(X|Y)=' | cut -d= -f2 | tr '\n' ' ')"
on_display 2 xdotool mousemove $((x + 120)) $((y + 50)) click 1; sleep 0.5
on_display 2 xdotool key space; sleep 1
start=$(date +%s.%N); sleep "$seconds"; end=$(date +%s.%N)
echo "speed $speed, details open, $seconds s: getinfo $(count "$start" "$end" getinfo), getstatus $(count "$start" "$end" getstatus)"
