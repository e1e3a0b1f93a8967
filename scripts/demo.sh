#!/usr/bin/env bash
# demo.sh
# Shows the whole system at work, as the end-to-end test sets it up: builds
# the program (plain flavour), starts Dovecot (POP3), aiosmtpd (SMTP) and
# pyftpdlib (FTP) on 127.0.0.1 at the clients' default ports inside a
# network namespace of their own, makes a program folder with the first-run
# defaults and settings that point at those servers, puts visitors' mail
# into the mailbox (tests/e2e/visitor_mail.py), lets the real program run
# the agent once, and prints where the site and the servers' folders are.
# Enter stops the servers and removes the folders. Needs root (the network
# namespace) and the packages of scripts/packages/*.txt.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(OMP_NUM_THREADS=${OMP_NUM_THREADS:-4} bash "$top/scripts/build.sh" plain quorvane quorvane_demo | tail -n 1)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec "$top/tests/support/in-netns.sh" "$dir/bin/quorvane_demo"
