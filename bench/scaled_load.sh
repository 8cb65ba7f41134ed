#!/usr/bin/env bash
# The whole cost of the scaled picture: the shipped game in play under openbox on Xvfb, its CPU
# and the X server's together, in its window and fullscreen (F11) on a 1920 x 1080 and a
# 3840 x 2160 screen, and at the desktop's scale 2 (GDK_SCALE=2, on the larger screen), beside
# the floor of writing the scaled picture once a frame (vorlapine-scaled-floor: its bytes at 53
# frames a second with memcpy). Each way of scaling is measured in the same run: the default
# (best) and each candidate forced with VORLAPINE_SCALER (nearest, bilinear, two-pass, ours),
# and, given a second build (the one before), its fullscreen as the reference. The cases take
# turns, RUNS times; the report gives min / median / max of each, the X server's share over its
# floor, and the load average before each run.
#
#   bench/scaled_load.sh [BUILD_DIR] [SECONDS] [RUNS] [BEFORE_BUILD_DIR]   (build/ci, 6, 3)
#
# Pin it for steady figures, the game and the X server beside each other:
#   taskset -c 12,13,14 bench/scaled_load.sh build/ci 6 3 /tmp/before/build/ci
set -euo pipefail

build=${1:-build/ci}
seconds=${2:-6}
runs=${3:-3}
before=${4:-}
game=$build/win/vorlapine
floor=$build/bench/vorlapine-scaled-floor
for program in "$game" "$floor" ${before:+"$before/win/vorlapine"}; do
  [ -x "$program" ] || { echo "scaled_load: no executable at $program" >&2; exit 1; }
done

work=$(mktemp -d)
declare -A xvfb_pid=() wm_pid=() display=()
game_pid=
cleanup() {
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  for size in "${!wm_pid[@]}"; do
    kill "${wm_pid[$size]}" 2>/dev/null || true
    wait "${wm_pid[$size]}" 2>/dev/null || true
  done
  for size in "${!xvfb_pid[@]}"; do
    kill "${xvfb_pid[$size]}" 2>/dev/null || true
    wait "${xvfb_pid[$size]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# One Xvfb and openbox for each screen size, for the whole run.
for size in 1920x1080 3840x2160; do
  exec {fd}>"$work/display-$size"
  Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp -noreset 2>/dev/null &
  xvfb_pid[$size]=$!
  exec {fd}>&-
  for _ in $(seq 100); do
    [ -s "$work/display-$size" ] && break
    sleep 0.05
  done
  display[$size]=":$(head -n1 "$work/display-$size")"
  DISPLAY=${display[$size]} openbox --sm-disable >/dev/null 2>&1 &
  wm_pid[$size]=$!
  for _ in $(seq 100); do
    DISPLAY=${display[$size]} wmctrl -m >/dev/null 2>&1 && break
    sleep 0.05
  done
done

ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

# One case: "NAME SIZE MODE SCALE SCALER BUILD". Appends "NAME GAME% SERVER%" to results.
measure() {
  local name=$1 size=$2 mode=$3 scale=$4 scaler=$5 from=$6
  local env=(DISPLAY="${display[$size]}" SDL_AUDIODRIVER=dummy)
  [ "$scale" = 1 ] || env+=(GDK_SCALE="$scale")
  [ "$scaler" = best ] || env+=(VORLAPINE_SCALER="$scaler")
  env "${env[@]}" "$from/win/vorlapine" &
  game_pid=$!
  sleep 1  # start-up is not the game's pace
  if [ "$mode" = full ]; then
    DISPLAY=${display[$size]} xdotool key F11
    sleep 1
  fi
  local server=${xvfb_pid[$size]}
  local game_start server_start start_ns game_end server_end end_ns
  game_start=$(ticks "$game_pid")
  server_start=$(ticks "$server")
  start_ns=$(date +%s%N)
  sleep "$seconds"
  game_end=$(ticks "$game_pid")
  server_end=$(ticks "$server")
  end_ns=$(date +%s%N)
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  awk -v n="$name" -v g=$((game_end - game_start)) -v s=$((server_end - server_start)) -v t="$(getconf CLK_TCK)" \
      -v ns=$((end_ns - start_ns)) 'BEGIN { w = ns / 1e9; printf "%s %.3f %.3f\n", n, 100 * g / t / w, 100 * s / t / w }' \
      >>"$work/results"
}

# The floor of a picture of WIDTH x HEIGHT: "floor-WxH FLOOR% 0".
measure_floor() {
  local share
  share=$("$floor" "$1" "$2" "$seconds" | cut -d' ' -f1)
  echo "floor-$1x$2 $share 0" >>"$work/results"
}

# NAME SIZE MODE SCALE SCALER BUILD, and the size of the scaled picture (its floor).
cases=(
  "window-1080 1920x1080 window 1 best $build -"
  "full-1080 1920x1080 full 1 best $build 1509x1080"
  "full-1080-nearest 1920x1080 full 1 nearest $build 1509x1080"
  "full-1080-bilinear 1920x1080 full 1 bilinear $build 1509x1080"
  "full-1080-two-pass 1920x1080 full 1 two-pass $build 1509x1080"
  "full-1080-ours 1920x1080 full 1 ours $build 1509x1080"
  "window-2160 3840x2160 window 1 best $build -"
  "full-2160 3840x2160 full 1 best $build 3018x2160"
  "full-2160-nearest 3840x2160 full 1 nearest $build 3018x2160"
  "full-2160-bilinear 3840x2160 full 1 bilinear $build 3018x2160"
  "full-2160-two-pass 3840x2160 full 1 two-pass $build 3018x2160"
  "full-2160-ours 3840x2160 full 1 ours $build 3018x2160"
  "scale2-window 3840x2160 window 2 best $build 1568x1122"
  "scale2-window-nearest 3840x2160 window 2 nearest $build 1568x1122"
  "scale2-window-bilinear 3840x2160 window 2 bilinear $build 1568x1122"
  "scale2-window-ours 3840x2160 window 2 ours $build 1568x1122"
  "scale2-full-2160 3840x2160 full 2 best $build 3018x2160"
)
if [ -n "$before" ]; then
  cases+=("before-window-1080 1920x1080 window 1 best $before -"
          "before-full-1080 1920x1080 full 1 best $before 1509x1080"
          "before-full-2160 3840x2160 full 1 best $before 3018x2160")
fi
floors=(1509x1080 3018x2160 1568x1122)

: >"$work/results"
for run in $(seq "$runs"); do
  echo "scaled_load: run $run of $runs; load average $(cut -d' ' -f1-3 /proc/loadavg)"
  for one in "${cases[@]}"; do
    read -r name size mode scale scaler from _ <<<"$one"
    measure "$name" "$size" "$mode" "$scale" "$scaler" "$from"
  done
  for picture in "${floors[@]}"; do
    measure_floor "${picture%x*}" "${picture#*x}"
  done
done

# min/median/max of the numbers on stdin; the median alone with "median".
spread() {
  sort -g | awk -v only="${1:-}" '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          if (only == "median") printf "%.2f", m; else printf "%.2f / %.2f / %.2f", v[1], m, v[NR] }'
}
column_of() { awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/results"; }

echo "scaled picture: $runs runs of $seconds s per case; min / median / max, % of one core"
for picture in "${floors[@]}"; do
  printf "%-24s floor %s\n" "floor-$picture" "$(column_of "floor-$picture" 2 | spread)"
done
for one in "${cases[@]}"; do
  read -r name _ _ _ _ _ picture <<<"$one"
  game_cpu=$(column_of "$name" 2 | spread)
  server_cpu=$(column_of "$name" 3 | spread)
  total=$(awk -v n="$name" '$1 == n { print $2 + $3 }' "$work/results" | spread)
  over=
  if [ "$picture" != - ]; then
    floor_median=$(column_of "floor-$picture" 2 | spread median)
    over=$(awk -v s="$(column_of "$name" 3 | spread median)" -v f="$floor_median" \
      'BEGIN { if (f > 0) printf "; server / floor %.2f", s / f }')
  fi
  printf "%-24s game %s; X server %s; both %s%s\n" "$name" "$game_cpu" "$server_cpu" "$total" "$over"
done
