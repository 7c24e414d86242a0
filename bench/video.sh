#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A 20-slide show of 3000 x 2000 JPEGs, 5 s each with 1 s cross-fades, to a PAL Video CD with a
# 60 s music file (repeated and faded out at the end): lumora-cli make against two ffmpeg
# commands that make the same 123 s show with the xfade filter and -target pal-vcd, one feeding
# each picture as a looped input (-loop 1, every frame decoded again), one decoding each picture
# once and repeating it with the loop filter.
#   bench/video.sh [folder]      (default build/bench-video; REPEAT=3 runs of the fast ones)
# The pictures and the music are generated once and stay in the folder, out of the source tree.
# Reported: the median wall time of each, the ratios, the peak memory of each process and the
# peak disk use of Lumora's frame folder (ffmpeg keeps its frames in memory).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
folder=$(realpath -m "${1:-$build/bench-video}")
repeat=${REPEAT:-3}
cli=$(realpath "$build/bin/lumora-cli")
slides=20 hold=5 fade=1 fps=25
clip=$((hold + 2 * fade))                              # one input: fade in, hold, fade out
total=$((slides * clip - (slides - 1) * fade + 2))     # 123 s with the 2 s of tail

mkdir -p "$folder/pictures"
if [ ! -f "$folder/pictures/pic$(printf %02d $slides).jpg" ]; then
  echo "Generating $slides pictures of 3000 x 2000 and 60 s of music in $folder"
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=3000x2000:rate=1,noise=alls=12:allf=t" \
    -frames:v $slides -q:v 3 "$folder/pictures/pic%02d.jpg"
fi
[ -f "$folder/music.mp3" ] || ffmpeg -v error -y -f lavfi \
  -i "sine=frequency=330:sample_rate=44100:duration=60" -ac 2 -b:a 192k "$folder/music.mp3"

# The frame folder is private to this run, so its size can be watched.
export TMPDIR="$folder/tmp"
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
"$cli" new "$folder/show.lms" "$folder/pictures" --duration $hold --transition Blend \
  --music "$folder/music.mp3" >/dev/null

# The ffmpeg command line into FF: loop|filter OUTPUT.
ffmpeg_show() {
  local args=() graph="" k prev
  for k in $(seq 0 $((slides - 1))); do
    local picture repeat_it="" ends=""
    picture=$(printf "%s/pictures/pic%02d.jpg" "$folder" $((k + 1)))
    if [ "$1" = loop ]; then
      args+=(-loop 1 -framerate $fps -t $clip -i "$picture")
    else
      args+=(-i "$picture")
      repeat_it=",loop=loop=$((clip * fps - 1)):size=1:start=0,setpts=N/$fps/TB"
    fi
    [ "$k" -eq 0 ] && ends=",fade=t=in:st=0:d=$fade"
    [ "$k" -eq $((slides - 1)) ] &&
      ends=",fade=t=out:st=$((clip - fade)):d=$fade,tpad=stop_mode=add:stop_duration=2"
    graph+="[$k:v]scale=352:288:force_original_aspect_ratio=decrease,"
    graph+="pad=352:288:(ow-iw)/2:(oh-ih)/2,setsar=1,format=yuv420p$repeat_it$ends[v$k];"
  done
  prev=v0
  for k in $(seq 1 $((slides - 1))); do
    graph+="[$prev][v$k]xfade=transition=fade:duration=$fade:offset=$((k * (clip - fade)))[x$k];"
    prev=x$k
  done
  args+=(-stream_loop -1 -i "$folder/music.mp3")
  graph+="[$slides:a]atrim=0:$total,afade=t=out:st=$((total - 5)):d=5[a]"
  FF=(ffmpeg -v error -y "${args[@]}" -filter_complex "$graph" -map "[$prev]" -map "[a]"
    -target pal-vcd -t $total "$2")
}

# Runs a command REPEAT times; prints "seconds peak-kilobytes" of the median run.
measure() {
  local runs=$1 results=() i
  shift
  for i in $(seq 1 "$runs"); do
    results+=("$(/usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -1)")
  done
  printf '%s\n' "${results[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# Lumora, with the frame folder's size sampled while it runs.
peak_file="$folder/peak-disk"
echo 0 >"$peak_file"
(
  set +e +o pipefail  # du complains about files that vanish while it counts
  peak=0
  while :; do
    size=$(du -sb "$TMPDIR" 2>/dev/null | cut -f1)
    if [ "${size:-0}" -gt "$peak" ]; then peak=$size && echo "$peak" >"$peak_file"; fi
    sleep 0.02
  done
) &
watcher=$!
trap 'kill $watcher 2>/dev/null || true' EXIT
read -r lumora_s lumora_kb < <(measure "$repeat" "$cli" make "$folder/show.lms" \
  "$folder/lumora.mpg" --transition-time $fade)
kill $watcher 2>/dev/null || true
peak_disk=$(cat "$peak_file")

ffmpeg_show filter "$folder/ffmpeg-loop-filter.mpg"
read -r filter_s filter_kb < <(measure "$repeat" "${FF[@]}")
ffmpeg_show loop "$folder/ffmpeg-loop-input.mpg"
read -r loop_s loop_kb < <(measure 1 "${FF[@]}")

length() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }
echo "Show: $slides slides, $total s, PAL VCD; videos of $(length "$folder/lumora.mpg") s," \
  "$(length "$folder/ffmpeg-loop-filter.mpg") s and $(length "$folder/ffmpeg-loop-input.mpg") s"
awk -v ls="$lumora_s" -v lk="$lumora_kb" -v fs="$filter_s" -v fk="$filter_kb" -v ps="$loop_s" \
  -v pk="$loop_kb" -v disk="$peak_disk" -v n="$repeat" 'BEGIN {
  printf "%-34s %8s %10s %14s\n", "", "seconds", "ratio", "peak memory"
  printf "%-34s %8.2f %10s %11.0f MB\n", "lumora-cli make (median of " n ")", ls, "1.00", lk / 1024
  printf "%-34s %8.2f %9.1fx %11.0f MB\n", "ffmpeg, loop filter (median of " n ")", fs, fs / ls,
    fk / 1024
  printf "%-34s %8.2f %9.1fx %11.0f MB\n", "ffmpeg, -loop 1 inputs (one run)", ps, ps / ls, pk / 1024
  printf "Peak disk use of the frame folder: %.0f MB (ffmpeg keeps its frames in memory)\n",
    disk / 1e6
}'
