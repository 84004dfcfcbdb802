# Sourced by the Windows wizard tests (sh and bash): the Wine prefix and closing the
# wizard. Expects $0 in tests/windows and, for close_wizard, $run, $texts and
# $wizard_pid set.

run=$(cd "$(dirname "$0")/../../scripts" && pwd)/wine-run.sh
wineserver=$(dirname "${KOBLI_WINE:-/usr/lib/wine/wine64}")/wineserver
# A prefix of its own unless the suite gives one; removed with its server at the end.
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(mktemp -d) || exit 1
  export WINEPREFIX
  trap '"$wineserver" -k 2>/dev/null; rm -rf "$WINEPREFIX"' EXIT
fi

# ms MILLISECONDS: a time-out grown by KOBLI_TEST_TIME_SCALE, which ./test.sh sets from
# the machine's load (Wine's first start in a fresh prefix slows most under load).
ms() { awk -v ms="$1" -v f="${KOBLI_TEST_TIME_SCALE:-1}" 'BEGIN { if (f < 1) f = 1; printf "%d", ms * f }'; }

# close_wizard TEXT: closes the wizard's window (one that shows TEXT; "" for any) and
# waits for the program to end; false when it is still running after 30 s. Asked again
# every 2 s: a request can be lost while Wine is busy.
close_wizard() {
  for _ in $(seq 1 15); do
    "$run" "$texts" "Kobli Setup" "$1" 2000 --close >/dev/null 2>&1
    for _ in $(seq 1 20); do
      kill -0 "$wizard_pid" 2>/dev/null || return 0
      sleep 0.1
    done
  done
  ! kill -0 "$wizard_pid" 2>/dev/null
}

# wizard_exit_ok: waits for the wizard, says its exit status, true when it is 0.
wizard_exit_ok() {
  wait "$wizard_pid"
  status=$?
  echo "wizard exit status: $status"
  [ "$status" = 0 ]
}
