#!/usr/bin/env bash
# run.sh [profile]
# Installs what is missing, builds, and starts the main program on the given
# profile (the default profile when none is given).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
dir=$(bash "$top/scripts/build.sh" plain | tail -n 1)
if [ ! -x "$dir/bin/quorvane" ]; then
  echo "Built in $dir/bin:"
  ls "$dir/bin"
  echo "The main program is not part of this build yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: running on Qt's offscreen platform (no window is shown)."
  export QT_QPA_PLATFORM=offscreen
fi
exec "$dir/bin/quorvane" "$@"
