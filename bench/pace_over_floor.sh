#!/usr/bin/env bash
# The real game in play at its own pace against the copy floor timed 19 ms apart, in one run: in
# each of RUNS turns the paced floor of the play scene (vorlapine-bench --paced, its share of one
# core at 53 frames a second) is timed, then the game in play is measured by game_load.sh for
# SECONDS, once for every build given (their order turning from one turn to the next, so that
# none is always first). It prints each turn's figures and, per build, the game's CPU over the
# floor's share of the same turn, median of the turns.
#
#   bench/pace_over_floor.sh [SECONDS] [RUNS] [BUILD_DIR...]     (20, 3, build/release)
#
# The floor comes from the first build's benchmark. Pin it as the figures are:
#   taskset -c 13,14 bench/pace_over_floor.sh 20 3 build/ci ../before/build/ci
set -euo pipefail

seconds=${1:-20}
runs=${2:-3}
shift $(($# < 2 ? $# : 2))
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build/release)
here=$(dirname "$0")
bench=${builds[0]}/bench/vorlapine-bench
[ -x "$bench" ] || { echo "pace_over_floor: no benchmark at $bench" >&2; exit 1; }

# The floor's share of one core in the play scene, as the paced summary line counts it (the
# median time of a frame at 53 frames a second), with two more digits.
floor_share() {
  local out
  # Only one benchmark runs, so the summary has no verdict and the program exits with 1.
  out=$("$bench" --paced --benchmark_filter='^paced-floor/play/' 2>/dev/null || true)
  awk '$1 ~ /^paced-floor\/play\/.*_median$/ && $3 == "us" { printf "%.3f", $2 * 53 / 1e4 }' <<<"$out"
}

# The game's CPU in play, in % of one core, over one run of game_load.sh.
game_cpu() {
  "$here/game_load.sh" "$1" "$seconds" 1 play | sed -n 's|^play CPU \([0-9.]*\) / .*|\1|p'
}

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for run in $(seq "$runs"); do
  echo "pace_over_floor: run $run of $runs; load average $(cut -d' ' -f1-3 /proc/loadavg)"
  floor=$(floor_share)
  [ -n "$floor" ] || { echo "pace_over_floor: the paced floor did not run" >&2; exit 1; }
  echo "  floor play $floor%"
  for i in "${!builds[@]}"; do
    build=${builds[$(((i + run - 1) % ${#builds[@]}))]}
    cpu=$(game_cpu "$build")
    [ -n "$cpu" ] || { echo "pace_over_floor: no figure for the game of $build" >&2; exit 1; }
    echo "  $build: game $cpu%, $(awk -v g="$cpu" -v f="$floor" 'BEGIN { printf "%.2f", g / f }')x the floor"
    echo "$build $cpu $floor" >>"$results"
  done
done

# The median of the numbers on stdin.
median() {
  sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "game in play over the paced floor, median of $runs runs of $seconds s:"
for build in "${builds[@]}"; do
  ratio=$(awk -v b="$build" '$1 == b { print $2 / $3 }' "$results" | median)
  game=$(awk -v b="$build" '$1 == b { print $2 }' "$results" | median)
  floor=$(awk -v b="$build" '$1 == b { print $3 }' "$results" | median)
  echo "$build: ${ratio}x (game $game%, floor $floor% of one core)"
done
