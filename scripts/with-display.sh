#!/usr/bin/env bash
# with-display.sh CMD...: runs CMD with an X display and an accessibility bus.
# When DISPLAY is unset it starts its own Xvfb; when no session bus is set it
# starts one with the accessibility bus. Everything it started is stopped on exit.
set -uo pipefail

started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null; done
  if [ -n "${own_dbus_pid:-}" ]; then kill "$own_dbus_pid" 2>/dev/null; fi
  rm -f "${displayfile:-}"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
  started+=($!)
  for _ in $(seq 1 100); do
    [ -s "$displayfile" ] && break
    sleep 0.1
  done
  if [ ! -s "$displayfile" ]; then echo "with-display: Xvfb did not start" >&2; exit 1; fi
  export DISPLAY=":$(head -n1 "$displayfile")"
fi

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  eval "$(dbus-launch --sh-syntax)"
  own_dbus_pid=$DBUS_SESSION_BUS_PID
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  started+=($!)
fi
export GTK_MODULES=gail:atk-bridge NO_AT_BRIDGE=0

"$@"
