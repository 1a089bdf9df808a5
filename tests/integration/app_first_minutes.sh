#!/bin/bash
# A gamer's first minutes, checked on the real program: four real game servers on a
# private namespace LAN, the program under Xvfb with openbox, driven by keys (xdotool).
#   - Ctrl+, opens the preferences panel above the main window (the window manager's
#     stacking order says so), Escape closes it;
#   - Down then Return starts the configured game (a stand-in that records its
#     arguments) with "+connect" and the selected row's address;
#   - the quit prompt stands above the main window too.
# Screenshots of the screen go to OUTPUT_DIR: the first second after start, the selection
# band over coloured names, the preferences panel over the main window, an alert.
# Run by hand, not by ctest (it takes about half a minute).
# Usage: app_first_minutes.sh PATH_TO_HARKENER OUTPUT_DIR
set -u
program=$1
shots=$2
server=/usr/games/openarena-server
source "$(dirname "$0")/../netns/netlan.sh"
source "$(dirname "$0")/../netns/gameserver.sh"
source "$(dirname "$0")/app_display.sh"
netlan_require
netlan_require_tools "$server" quakestat Xvfb openbox xprop xdotool import

netlan_create 3 || exit 1
work=$(mktemp -d)
display=":$((100 + RANDOM % 400))"
trap 'netlan_destroy; rm -rf "$work"' EXIT
mkdir -p "$shots"
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# The windows the window manager lists, bottom to top, as decimal ids.
stacking() {
    on_display xprop -root _NET_CLIENT_LIST_STACKING | grep -o "0x[0-9a-f]*" | while read -r id; do printf '%d\n' "$id"; done
}
window_named() { on_display xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; } # REGEX
has_window_named() { [[ -n $(window_named "$1") ]]; }
lacks_window_named() { [[ -z $(window_named "$1") ]]; }
above() { # UPPER LOWER: whether UPPER is stacked above LOWER
    local order
    order=$(stacking)
    local upper_at lower_at
    upper_at=$(grep -nx "$1" <<<"$order" | cut -d: -f1)
    lower_at=$(grep -nx "$2" <<<"$order" | cut -d: -f1)
    [[ -n $upper_at && -n $lower_at && $upper_at -gt $lower_at ]]
}
shot() { on_display import -window root "$shots/$1.png" && echo "saved $shots/$1.png"; }
keys() { on_display xdotool key --clearmodifiers "$@"; }

# The game: a stand-in that records its arguments. The quit prompt is on, for an alert.
cat >"$work/game" <<SCRIPT
#!/bin/sh
echo "\$*" >> "$work/game.log"
SCRIPT
chmod +x "$work/game"
mkdir -p "$work/.config/Harkener"
cat >"$work/.config/Harkener/Harkener.ini" <<SETTINGS
[General]
Q3TestPath=$work/game
promptBeforeQuit=true
SETTINGS

app_start_four_servers || exit 1
app_start_display || { echo "FAIL: no display" >&2; exit 1; }
netlan_spawn 3 env DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/.config" "$program"
until_true 10 has_window_named "^Quake III Harkener$" || { echo "FAIL: no main window" >&2; exit 1; }
sleep 0.5
shot first-second
main=$(window_named "^Quake III Harkener$")
# Two ticks fill the table.
sleep 2.5
on_display xdotool windowactivate --sync "$main" >/dev/null 2>&1 || on_display xdotool windowfocus "$main"

keys ctrl+comma
if until_true 5 has_window_named "Preferences"; then
    panel=$(window_named "Preferences")
    sleep 0.3
    above "$panel" "$main" && echo "ok: the preferences panel is stacked above the main window" \
        || fail "the preferences panel is below the main window: $(stacking | tr '\n' ' ')"
    shot preferences-over-main
    keys Escape
    until_true 5 lacks_window_named "Preferences" && echo "ok: Escape closed the preferences panel" \
        || fail "Escape left the preferences panel open"
else
    fail "Ctrl+, opened no preferences panel"
fi

on_display xdotool windowactivate --sync "$main" >/dev/null 2>&1
keys Down
sleep 0.3
shot selection-band
keys Return
if until_true 10 test -s "$work/game.log"; then
    # Sorted by name: FragFest LAN, GreenRoom, Noobs welcome…, Rocket Arena: Down picks the second.
    expected="+connect $(netlan_addr 2):27961"
    recorded=$(head -1 "$work/game.log")
    [[ $recorded == "$expected" ]] && echo "ok: Return started the game with: $recorded" \
        || fail "the game got '$recorded', expected '$expected'"
else
    fail "Down then Return started no game"
fi

# Back from the game, the quit prompt: an alert above the main window.
until_true 10 has_window_named "^Quake III Harkener$" || fail "the main window did not come back"
sleep 1
main=$(window_named "^Quake III Harkener$")
on_display xdotool windowactivate --sync "$main" >/dev/null 2>&1
keys ctrl+q
sleep 1
alert=$(stacking | tail -1)
if [[ -n $alert && $alert != "$main" ]] && above "$alert" "$main"; then
    echo "ok: the quit prompt is stacked above the main window"
else
    fail "the quit prompt is not above the main window: $(stacking | tr '\n' ' ')"
fi
shot alert
keys Escape

((failures == 0)) && echo "PASS" || { echo "$failures failure(s)"; exit 1; }
