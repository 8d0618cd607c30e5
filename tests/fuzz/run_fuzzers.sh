#!/usr/bin/env bash
# Runs every fuzzer for a bounded time on its seed corpus (tests/fuzz/corpus/<name>/).
set -euo pipefail
dir="$1"
here="$(cd "$(dirname "$0")" && pwd)"
for f in "$dir"/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  seeds="$here/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  echo "fuzzing $name"
  ASAN_OPTIONS=detect_leaks=1 "$f" -max_total_time="${FUZZ_SECONDS:-30}" -rss_limit_mb=2048 "$work" >"$work.log" 2>&1 || {
    tail -50 "$work.log"; exit 1; }
  rm -rf "$work" "$work.log"
done
