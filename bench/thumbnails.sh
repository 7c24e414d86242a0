#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Source-pane thumbnails per second for a folder of 24-megapixel JPEGs (96 x 76 box, framed),
# with and without fast JPEG scaling, against vipsthumbnail on the same files in the same box.
#   bench/thumbnails.sh [folder]      (default build/bench-thumbnails; COUNT=12 pictures)
# The pictures are generated once and stay in the folder, outside the source tree's files.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
folder=${1:-$build/bench-thumbnails}
count=${COUNT:-12}

"$build/bin/bench_thumbnails" --generate="$folder" --count="$count"
files=("$folder"/*.jpg)
echo "${#files[@]} pictures, $(du -ch "${files[@]}" | tail -1 | cut -f1) in all"

# Medians of five runs on both sides: other work on the machine makes single runs vary.
"$build/bin/bench_thumbnails" --folder="$folder" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true | grep -E "^Benchmark|^-|_median"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# One vipsthumbnail process over all files, the median of five runs; the output format is vips'
# own, so no encoding is timed (our thumbnails are not encoded either).
time_vips() {
  local times=()
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s%N)
    "$@" vipsthumbnail "${files[@]}" --size 96x76 -o "$out/%s.v"
    end=$(date +%s%N)
    times+=($((end - start)))
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  awk -v n="${#files[@]}" -v ns="$median" \
    'BEGIN { printf "%.1f thumbnails/s (%.3f s for %d)\n", n / (ns / 1e9), ns / 1e9, n }'
}
echo -n "vipsthumbnail, one thread:       "
time_vips env VIPS_CONCURRENCY=1
echo -n "vipsthumbnail, default threads:  "
time_vips env
