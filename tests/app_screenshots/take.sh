#!/usr/bin/env bash
# take.sh [build folder] [output folder]
# Builds the screenshot program and runs it on a virtual X display (Xvfb),
# leaving status_window.png and status_menu.png, and the control center's
# pictures (tests/app_screenshots/control_center_shots.cpp) with the page
# its preview opened as headless Chromium shows it (preview_page.png), in
# the output folder (default: <build folder>/screenshots).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
out=${2:-$build/screenshots}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target app_screenshots control_center_shots
mkdir -p "$out"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1024x768x24" "$build/bin/app_screenshots" "$out"
page=$(xvfb-run -a -s "-screen 0 1024x768x24" "$build/bin/control_center_shots" "$out" | tail -n 1)
# The page the preview opened, as a browser shows it.
profile=$(mktemp -d)
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$profile" --window-size=900,700)
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
chromium "${flags[@]}" --screenshot="$out/preview_page.png" "file://$page" >/dev/null 2>&1 || true
rm -rf "$profile"
