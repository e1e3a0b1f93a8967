#!/usr/bin/env bash
# build.sh [plain|sanitize|fuzz] [target...]
# Configures and builds one flavour (all of it, or only the targets named and
# what they need) in its own folder beside the sources:
# build (plain), build-sanitize (AddressSanitizer + UBSan), build-fuzz (clang,
# libFuzzer targets). Prints the build folder's path on the last line.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-plain}
shift || true
case "$flavour" in
  plain)    dir=$top/build;          flags=() ;;
  sanitize) dir=$top/build-sanitize; flags=(-DQV_SANITIZE=ON -DQV_BENCH=OFF) ;;
  fuzz)     dir=$top/build-fuzz;     flags=(-DQV_FUZZ=ON -DQV_TESTS=OFF -DQV_BENCH=OFF
                                            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "usage: build.sh [plain|sanitize|fuzz] [target...]" >&2; exit 2 ;;
esac
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}" >&2
echo "$dir"
