#!/usr/bin/env bash
# Checks a Debian package of Harkener as a distribution would: lintian finds no error, the
# packed AppStream metadata and desktop entry validate, everything that installs is in
# it, and the packed scanner runs (--help only: nothing is sent). Prints lintian's
# warnings and notes; exits non-zero on any failure. make package runs it.
# Usage: scripts/check-package.sh PACKAGE.deb
set -euo pipefail
deb=$1
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

echo "Checking $deb"
dpkg-deb -x "$deb" "$unpacked"
id=org.example.harkener
for file in usr/bin/harkener usr/bin/harkener-scan "usr/share/applications/$id.desktop" \
    "usr/share/metainfo/$id.metainfo.xml" usr/share/man/man1/harkener.1.gz usr/share/man/man1/harkener-scan.1.gz \
    usr/share/doc/harkener/copyright usr/share/doc/harkener/changelog.gz \
    "usr/share/icons/hicolor/48x48/apps/$id.png"; do
    [[ -s $unpacked/$file ]] || fail "$file is not in the package"
done
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$id.metainfo.xml" >/dev/null \
    || fail "appstreamcli validate --no-net fails on the metainfo"
desktop-file-validate "$unpacked/usr/share/applications/$id.desktop" || fail "the desktop entry does not validate"
"$unpacked/usr/bin/harkener-scan" --help >/dev/null || fail "the packed harkener-scan --help does not run"

# Errors fail; warnings and notes are shown, for the record. Lintian warns when run as
# root, so root (CI) runs it as nobody.
as_user=()
if [[ $(id -u) == 0 ]]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp)
    chmod a+r "$deb"
fi
"${as_user[@]}" lintian --fail-on error --info --display-info "$deb" || fail "lintian reports errors"
[[ $failures -eq 0 ]] && echo "Package checked: $deb"
exit $((failures > 0))
