#!/bin/bash
# The manual pages render without a warning of groff or man, and each documents every
# option its program's --help lists (so a new option cannot go undocumented).
# Usage: manual_pages_test.sh MAN_FOLDER HARKENER_SCAN [HARKENER]
set -u
pages=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

check() {
    local program=$1 page=$2
    local rendered warnings
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "$(basename "$page") renders with warnings: $warnings"
    rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" NETWORK FILES; do
        grep -q "^$section\$" <<<"$rendered" || fail "$(basename "$page") has no $section section"
    done
    # The options as --help writes them at the start of their lines: "  --name" or "  -h, --help".
    local options
    options=$(QT_QPA_PLATFORM=offscreen "$program" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+')
    [[ -n $options ]] || fail "$(basename "$program") --help lists no option"
    for option in $options; do
        grep -qE -- "(^|[^a-z-])${option}([^a-z-]|\$)" <<<"$rendered" \
            || fail "$(basename "$page") does not document $option"
    done
}

check "$2" "$pages/harkener-scan.1"
[[ $# -ge 3 ]] && check "$3" "$pages/harkener.1"
[[ $failures -eq 0 ]] && echo "manual pages: all options documented"
exit $((failures > 0))
