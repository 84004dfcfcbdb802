#!/usr/bin/env bash
# with-display.sh [--no-bus] CMD...: runs CMD with an X display and an accessibility bus.
# When DISPLAY is unset it starts its own Xvfb; when no session bus is set it
# starts one with the accessibility bus (--no-bus: the display only, for programs
# that never use the bus, such as Windows programs under Wine). Everything it
# started is stopped on exit.
# KOBLI_XVFB_ARGS: further options for its own Xvfb (split at blanks).
# KOBLI_XVFB_SCREEN: its screen, WIDTHxHEIGHTxDEPTH (1280x1024x24 when unset).
set -uo pipefail
bus=yes
if [ "${1:-}" = --no-bus ]; then bus=no; shift; fi

started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null; done
  if [ -n "${own_dbus_pid:-}" ]; then kill "$own_dbus_pid" 2>/dev/null; fi
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  # A random display number above the usual ones keeps clear of other X servers on the
  # machine, including one that is still shutting down (it would remove a new server's
  # socket of the same number).
  for _ in $(seq 1 20); do
    n=$((RANDOM % 800 + 100))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "${KOBLI_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp ${KOBLI_XVFB_ARGS:-} >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      xdpyinfo -display ":$n" >/dev/null 2>&1 && break
      sleep 0.05
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && xdpyinfo -display ":$n" >/dev/null 2>&1; then
      started+=("$xvfb_pid")
      export DISPLAY=":$n"
      break
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  done
  if [ -z "${DISPLAY:-}" ]; then echo "with-display: Xvfb did not start" >&2; exit 1; fi
fi

if [ "$bus" = yes ] && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  eval "$(dbus-launch --sh-syntax)"
  own_dbus_pid=$DBUS_SESSION_BUS_PID
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  started+=($!)
  # A program that starts while the launcher is still setting up fails to open the
  # display; wait until the accessibility bus answers.
  a11y_bus=
  for _ in $(seq 1 100); do
    a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') && [ -n "$a11y_bus" ] && break
    sleep 0.05
  done
  # Likewise for the registry daemon, which the first accessible program would
  # otherwise start while GTK is still opening the display.
  if [ -n "$a11y_bus" ]; then
    for _ in $(seq 1 100); do
      dbus-send --bus="$a11y_bus" --print-reply --dest=org.a11y.atspi.Registry /org/a11y/atspi/registry \
        org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && break
      sleep 0.05
    done
  fi
fi
export GTK_MODULES=gail:atk-bridge NO_AT_BRIDGE=0

"$@"
