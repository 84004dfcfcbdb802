#!/bin/sh
# wine-run.sh PROGRAM.exe [ARGS...]: runs a Windows program under Debian's wine64
# (its loader is /usr/lib/wine/wine64, not on PATH). With WINEPREFIX set, runs in
# that prefix, which the caller owns and ends; otherwise in a fresh temporary
# prefix that is ended and removed afterwards. Exit status: the program's.
set -u
wine=${KOBLI_WINE:-}
if [ -z "$wine" ]; then
  for wine in /usr/lib/wine/wine64 "$(command -v wine64)" "$(command -v wine)"; do
    [ -x "$wine" ] && break
  done
fi
[ -x "$wine" ] || { echo "wine-run.sh: wine64 not found" >&2; exit 127; }
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko downloads when a prefix is created.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ -n "${WINEPREFIX:-}" ]; then
  exec "$wine" "$@"
fi
WINEPREFIX=$(mktemp -d) || exit 1
export WINEPREFIX
"$wine" "$@"
status=$?
"$(dirname "$wine")/wineserver" -k 2>/dev/null
rm -rf "$WINEPREFIX"
exit $status
