#!/usr/bin/env bash
# The real game's CPU and memory at its nominal pace: runs the built game on a private Xvfb
# display for a while without input (the enemies fly past, nobody is hit) and reports its CPU
# time as a share of one core, its resident memory and its threads, sampled from /proc.
#
#   bench/game_load.sh [path/to/vorlapine] [seconds]
set -euo pipefail

game=${1:-build/release/win/vorlapine}
seconds=${2:-20}
[ -x "$game" ] || { echo "game_load: no executable at $game" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  # The game first, and wait for it: it closes its window as on a window manager's request.
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it is ready.
exec {fd}>"$work/display"
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
display=":$(head -n1 "$work/display")"

DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" &
game_pid=$!
sleep 1  # start-up is not the nominal pace

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
start_cpu=$(cpu_ticks)
start_ns=$(date +%s%N)
max_rss=0
rss_sum=0
samples=0
for _ in $(seq "$((seconds * 4))"); do
  sleep 0.25
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$game_pid/status")
  rss_sum=$((rss_sum + rss))
  samples=$((samples + 1))
  [ "$rss" -gt "$max_rss" ] && max_rss=$rss
done
end_cpu=$(cpu_ticks)
end_ns=$(date +%s%N)
threads=$(awk '/^Threads/ {print $2}' "/proc/$game_pid/status")
peak=$(awk '/^VmHWM/ {print $2}' "/proc/$game_pid/status")

awk -v c=$((end_cpu - start_cpu)) -v t="$ticks" -v ns=$((end_ns - start_ns)) \
    -v avg=$((rss_sum / samples)) -v max="$max_rss" -v peak="$peak" -v th="$threads" 'BEGIN {
  wall = ns / 1e9
  printf "game: %.1f s at nominal pace: CPU %.2f%% of one core; resident %.1f MB on average, %.1f MB at most (peak %.1f MB); %d threads\n",
         wall, 100 * c / t / wall, avg / 1024, max / 1024, peak / 1024, th
}'
