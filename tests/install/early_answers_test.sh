#!/bin/bash
# --version and --help answer at once and exit 0 before any window or search exists. Run
# as root, each runs in a network namespace of its own with no interface up: had the
# engine started, its socket or its broadcast would fail there and the exit status and
# the output would show it; nothing could leave the machine either way.
# Usage: early_answers_test.sh VERSION HARKENER_SCAN [HARKENER]
set -u
version=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

isolated=()
if [[ $(id -u) == 0 ]] && unshare --net true 2>/dev/null; then
    isolated=(unshare --net)
fi

expect_answer() {
    local expected=$1
    shift
    local output status
    # The offscreen platform lets the window program start here; no DISPLAY is needed.
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 10 "${isolated[@]}" "$@" 2>&1)
    status=$?
    [[ $status -eq 0 ]] || fail "$* exited with $status: $output"
    grep -qE -- "$expected" <<<"$output" || fail "$* printed \"$output\", not /$expected/"
}

scan=$2
expect_answer "^harkener-scan ${version//./\\.}\$" "$scan" --version
expect_answer '^Usage: harkener-scan' "$scan" --help
expect_answer '^Usage: harkener-scan' "$scan" -h
if [[ $# -ge 3 ]]; then
    expect_answer "^harkener ${version//./\\.}\$" "$3" --version
    expect_answer '^Usage: harkener ' "$3" --help
    # Nothing else reaches stdout or stderr: no Qt warning, no window, no engine log.
    lines=$(QT_QPA_PLATFORM=offscreen timeout 10 "${isolated[@]}" "$3" --version 2>&1 | wc -l)
    [[ $lines -eq 1 ]] || fail "harkener --version printed $lines lines"
fi
[[ $failures -eq 0 ]] && echo "early answers: all given without a search"
exit $((failures > 0))
