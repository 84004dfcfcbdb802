#!/bin/sh
# run-probe.sh WINE PROBE.exe: runs the Windows probe under Wine in a fresh,
# temporary Wine prefix that is removed afterwards. Exit status: the probe's.
set -u
wine=$1 probe=$2
prefix=$(mktemp -d) || exit 1
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" "$probe"
status=$?
WINEPREFIX=$prefix "$(dirname "$wine")/wineserver" -k 2>/dev/null
rm -rf "$prefix"
exit $status
