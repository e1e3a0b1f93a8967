#!/usr/bin/env bash
# run.sh [profile]
# Installs what is missing, builds, and starts the main program on the given
# profile (the default profile when none is given).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
# Only the program and what it needs: a first start builds no test.
dir=$(bash "$top/scripts/build.sh" plain quorvane | tail -n 1)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: running on Qt's offscreen platform (no window is shown)."
  export QT_QPA_PLATFORM=offscreen
fi
exec "$dir/bin/quorvane" "$@"
