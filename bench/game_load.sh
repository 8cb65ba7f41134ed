#!/usr/bin/env bash
# The real game's CPU and memory at its own pace, per phase: play (the shipped game, no input:
# the enemies fly past, nobody is hit), the boss phase (vorlapine-at-boss, at the boss from its
# first frame) and game over (vorlapine-at-game-over, over from its first frame). Each runs on
# a private Xvfb display with the dummy audio driver and is sampled from /proc for SECONDS
# after its first second, RUNS times, the phases taking turns. It reports per phase the CPU as
# a share of one core, the resident memory and the private memory (Private_Clean and
# Private_Dirty of smaps_rollup, 6 s after the start or at the end of a shorter run),
# min/median/max over the runs, and the share of
# each thread (by name, median over the runs) in the game's CPU. Two more phases compare the
# shipped game in play on a 1920 x 1080 screen under openbox: in its window (window) and
# fullscreen after F11, its picture scaled (full; bench/scaled_load.sh has the whole cost of
# the scaling, the X server's included); asked for, they put every
# phase of the run on that screen and desktop. The wayland phase plays the shipped game on
# weston (kiosk shell, software rendering) running on the same Xvfb, the game with DISPLAY
# unset: side by side with play, it compares Wayland with a bare X server.
#
#   bench/game_load.sh [BUILD_DIR] [SECONDS] [RUNS] [PHASE...]
#                      (build/release, 20, 5, all of play boss over; or window full; or wayland)
#
# Pin it for steady figures: taskset -c 13,14 bench/game_load.sh build/release
set -euo pipefail

build=${1:-build/release}
seconds=${2:-20}
runs=${3:-5}
shift $(($# < 3 ? $# : 3))
declare -A games=(
  [play]=$build/win/vorlapine
  [boss]=$build/tests/robust/vorlapine-at-boss
  [over]=$build/bench/vorlapine-at-game-over
  [window]=$build/win/vorlapine
  [full]=$build/win/vorlapine
  [wayland]=$build/win/vorlapine
)
phases=("$@")
[ ${#phases[@]} -gt 0 ] || phases=(play boss over)
for phase in "${phases[@]}"; do
  [ -n "${games[$phase]:-}" ] || { echo "game_load: no phase $phase (play, boss, over, window, full, wayland)" >&2; exit 1; }
  [ -x "${games[$phase]}" ] || { echo "game_load: no executable at ${games[$phase]}" >&2; exit 1; }
done

screen=1024x768x24
desktop=
for phase in "${phases[@]}"; do
  if [ "$phase" = window ] || [ "$phase" = full ]; then
    screen=1920x1080x24
    desktop=openbox
  fi
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
weston_pid=
game_pid=
stop_game() {
  # It closes its window as on a window manager's request; wait for it.
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
  fi
}
cleanup() {
  stop_game
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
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
Xvfb -displayfd "$fd" -screen 0 "$screen" -nolisten tcp -noreset 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
display=":$(head -n1 "$work/display")"
if [ -n "$desktop" ]; then
  DISPLAY=$display openbox >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    DISPLAY=$display wmctrl -m >/dev/null 2>&1 && break
    sleep 0.05
  done
fi

# weston with a seat (its X11 backend's), on the same server, for the wayland phase.
wayland_env=()
for phase in "${phases[@]}"; do
  if [ "$phase" = wayland ] && [ -z "$weston_pid" ]; then
    mkdir -m 700 "$work/runtime"
    DISPLAY=$display XDG_RUNTIME_DIR=$work/runtime weston --socket vorlapine-bench --idle-time=0 --no-config \
      --backend=x11-backend.so --use-pixman --shell=kiosk-shell.so --width=800 --height=600 >/dev/null 2>&1 &
    weston_pid=$!
    wayland_env=(-u DISPLAY XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=vorlapine-bench)
    for _ in $(seq 100); do
      env "${wayland_env[@]}" weston-info >/dev/null 2>&1 && break
      sleep 0.05
    done
  fi
done

# "TASK NAME TICKS" for every thread of the game: "main" for the thread that runs WinMain,
# "started" for the threads the game started itself (they carry the program's name), else
# the name SDL gave it (SDLAudioP2: the audio device).
thread_ticks() {
  local program
  program=$(cat "/proc/$game_pid/comm")
  for stat in /proc/"$game_pid"/task/*/stat; do
    awk -v main="/proc/$game_pid/task/$game_pid/stat" -v program="$program" '{
      line = $0; name = substr(line, index(line, "(") + 1); name = substr(name, 1, index(name, ")") - 1)
      rest = substr(line, index(line, ")") + 2); split(rest, f, " ")
      if (FILENAME == main) name = "main"; else if (name == program) name = "started"
      gsub(/ /, "_", name); print FILENAME, name, f[12] + f[13] }' "$stat" 2>/dev/null || true
  done
}

# The process's private memory in kB: the pages no other process maps.
private_kb() {
  awk '/^Private_(Clean|Dirty)/ { sum += $2 } END { print sum + 0 }' "/proc/$1/smaps_rollup"
}

# One run: appends "PHASE CPU_PERCENT RSS_MAX_KB THREADS PRIVATE_KB" to results, and the threads' shares
# "PHASE NAME PERCENT_OF_THE_GAME" to shares.
measure() {
  local phase=$1
  if [ "$phase" = wayland ]; then
    env "${wayland_env[@]}" SDL_AUDIODRIVER=dummy "${games[$phase]}" &
  else
    DISPLAY=$display SDL_AUDIODRIVER=dummy "${games[$phase]}" &
  fi
  game_pid=$!
  sleep 1  # start-up is not the game's pace
  if [ "$phase" = full ]; then
    DISPLAY=$display xdotool key F11
    sleep 1
  fi
  thread_ticks >"$work/before"
  local start_cpu start_ns end_cpu end_ns max_rss=0 rss private= sample=0
  start_cpu=$(awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$game_pid/stat")
  start_ns=$(date +%s%N)
  for _ in $(seq "$((seconds * 4))"); do
    sleep 0.25
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$game_pid/status")
    [ "$rss" -gt "$max_rss" ] && max_rss=$rss
    sample=$((sample + 1))
    [ "$sample" -eq 20 ] && private=$(private_kb "$game_pid")
  done
  [ -n "$private" ] || private=$(private_kb "$game_pid")
  thread_ticks >"$work/after"
  end_cpu=$(awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$game_pid/stat")
  end_ns=$(date +%s%N)
  local threads
  threads=$(awk '/^Threads/ {print $2}' "/proc/$game_pid/status")
  stop_game
  awk -v p="$phase" -v c=$((end_cpu - start_cpu)) -v t="$(getconf CLK_TCK)" -v ns=$((end_ns - start_ns)) \
      -v rss="$max_rss" -v th="$threads" -v pr="$private" \
      'BEGIN { printf "%s %.3f %d %d %d\n", p, 100 * c / t / (ns / 1e9), rss, th, pr }' \
      >>"$work/results"
  # A thread's ticks since the start (a thread born since counts from 0); threads that ended
  # in between show only in the total, as "(ended)".
  awk -v p="$phase" -v total=$((end_cpu - start_cpu)) '
    NR == FNR { before[$1] = $3; next }
    { used[$2] += $3 - before[$1]; sum += $3 - before[$1] }
    END { if (total <= 0) exit
          for (n in used) printf "%s %s %.1f\n", p, n, 100 * used[n] / total
          if (total > sum) printf "%s (ended) %.1f\n", p, 100 * (total - sum) / total }' \
      "$work/before" "$work/after" >>"$work/shares"
}

: >"$work/results"
: >"$work/shares"
for run in $(seq "$runs"); do
  for phase in "${phases[@]}"; do
    echo "game_load: $phase, run $run of $runs; load average $(cut -d' ' -f1-3 /proc/loadavg)"
    measure "$phase"
  done
done

# min/median/max of the numbers on stdin.
spread() {
  sort -g | awk -v scale="${1:-1}" '{ v[NR] = $1 / scale }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%.2f / %.2f / %.2f", v[1], m, v[NR] }'
}

echo "game at its own pace: $runs runs of $seconds s per phase; min / median / max"
for phase in "${phases[@]}"; do
  cpu=$(awk -v p="$phase" '$1 == p { print $2 }' "$work/results" | spread)
  rss=$(awk -v p="$phase" '$1 == p { print $3 }' "$work/results" | spread 1024)
  threads=$(awk -v p="$phase" '$1 == p { print $4 }' "$work/results" | sort -g | uniq | paste -sd/)
  private=$(awk -v p="$phase" '$1 == p { print $5 }' "$work/results" | spread 1024)
  share=$(awk -v p="$phase" '$1 == p { print $2 }' "$work/shares" | sort -u | while read -r name; do
    printf "%s %s%%; " "$name" "$(awk -v p="$phase" -v n="$name" '$1 == p && $2 == n { print $3 }' "$work/shares" |
      spread | cut -d/ -f2 | tr -d ' ')"
  done)
  printf "%-4s CPU %s %% of one core; resident %s MB; private %s MB; %s threads; share of the game's CPU (median): %s\n" \
    "$phase" "$cpu" "$rss" "$private" "$threads" "${share%; }"
done
