#!/usr/bin/env bash
# test.sh [plain|sanitize|fuzz]
# Installs what is missing, builds, and runs every test of one flavour with
# ctest (default: plain). The fuzz flavour runs each fuzz target for a bounded
# time. Exits non-zero when anything fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-plain}
bash "$top/scripts/install-deps.sh"
dir=$(bash "$top/scripts/build.sh" "$flavour" | tail -n 1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd "$dir"
if [ "$flavour" = fuzz ]; then
  ctest --output-on-failure -L fuzz --parallel "$(nproc)"
else
  ctest --output-on-failure -LE fuzz --parallel "$(nproc)"
fi
