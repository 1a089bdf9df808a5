#!/bin/bash
# cmake --install into a DESTDIR lays out the tree a packager expects, and the version
# is the same everywhere it is written.
# Usage: install_tree_test.sh BUILD_FOLDER VERSION APP_ID CORE_ONLY
set -u
build=$1 version=$2 id=$3 core_only=$4
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
expected=(usr/bin/harkener-scan usr/share/man/man1/harkener-scan.1.gz
    usr/share/doc/harkener/copyright usr/share/doc/harkener/changelog.gz)
if [[ $core_only != ON ]]; then
    expected+=(usr/bin/harkener usr/share/man/man1/harkener.1.gz
        "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml")
    for size in 16 32 48 64 128 256; do
        expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
    done
fi
for file in "${expected[@]}"; do
    [[ -s $root/$file ]] || fail "$file not installed"
done
# Nothing outside /usr: a packaged file elsewhere would be a policy fault.
stray=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z $stray ]] || fail "installed outside /usr: $stray"

zcat "$root/usr/share/doc/harkener/changelog.gz" | head -1 | grep -q "^harkener ($version)" \
    || fail "the changelog's first entry is not version $version"
for page in "$root"/usr/share/man/man1/*.gz; do
    zcat "$page" | head -1 | grep -q "\"Harkener $version\"" || fail "$(basename "$page") is not for version $version"
done
if [[ $core_only != ON ]]; then
    grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" \
        || fail "the metainfo's release is not $version"
fi
[[ $failures -eq 0 ]] && echo "install tree: ${#expected[@]} files in place"
exit $((failures > 0))
