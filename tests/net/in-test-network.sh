#!/bin/sh
# in-test-network.sh CMD...: run inside a fresh network namespace (unshare -rn), gives
# it a 2.x network on loopback where directed broadcast works, then runs CMD.
set -e
ip link set lo up
ip addr add 2.0.0.1/8 brd 2.255.255.255 dev lo
exec "$@"
