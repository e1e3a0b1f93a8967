#!/usr/bin/env bash
# in-netns.sh COMMAND [ARG...]
# Runs COMMAND in a network namespace of its own with only the loopback
# interface up, so a test and the servers it starts may use the clients'
# default ports (110, 25, 21) on 127.0.0.1 without meeting anything else on
# the machine. Needs root (CI and the developers' machines run as root); the
# namespace and every socket in it end with the command.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: in-netns.sh COMMAND [ARG...]" >&2; exit 2; }
exec unshare --net -- sh -c 'ip link set lo up && exec "$@"' in-netns "$@"
