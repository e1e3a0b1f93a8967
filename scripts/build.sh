#!/usr/bin/env bash
# build.sh [plain|sanitize|fuzz]
# Configures and builds one flavour in its own folder beside the sources:
# build (plain), build-sanitize (AddressSanitizer + UBSan), build-fuzz (clang,
# libFuzzer targets). Prints the build folder's path on the last line.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-plain}
case "$flavour" in
  plain)    dir=$top/build;          flags=() ;;
  sanitize) dir=$top/build-sanitize; flags=(-DQV_SANITIZE=ON -DQV_BENCH=OFF) ;;
  fuzz)     dir=$top/build-fuzz;     flags=(-DQV_FUZZ=ON -DQV_TESTS=OFF -DQV_BENCH=OFF
                                            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "usage: build.sh [plain|sanitize|fuzz]" >&2; exit 2 ;;
esac
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)" >&2
echo "$dir"
