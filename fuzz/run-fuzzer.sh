#!/usr/bin/env bash
# run-fuzzer.sh FUZZER CORPUS SEEDS SECONDS
# Runs one libFuzzer target for a bounded time over a fresh corpus seeded from
# SEEDS (a folder, or empty). Fails when the fuzzer finds a crash or a leak.
set -euo pipefail
fuzzer=$1 corpus=$2 seeds=$3 seconds=$4
rm -rf "$corpus" && mkdir -p "$corpus"
if [ -n "$seeds" ] && [ -d "$seeds" ]; then cp -r "$seeds"/. "$corpus"/; fi
artifacts="$corpus.artifacts" && mkdir -p "$artifacts"
exec "$fuzzer" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$artifacts/" -print_final_stats=1
