#!/usr/bin/env bash
# Crops of the fullscreen picture in each way of scaling (VORLAPINE_SCALER), at 1280 x 800 and
# 1920 x 1080, on a bare Xvfb (the game sizes its window itself): the player and the sky at the
# picture's top-left, enlarged 4 times by nearest, and the four side by side (OUT/SIZE-all.png).
#
#   bench/scaled_crops.sh [BUILD_DIR] [OUT]      (build/ci, /tmp/vorlapine-crops)
set -eu
build=${1:-build/ci}
out=${2:-/tmp/vorlapine-crops}
rm -rf "$out"; mkdir -p "$out"
game=$build/win/vorlapine
for size in 1280x800 1920x1080; do
  w=${size%x*}; h=${size#*x}
  pw=$(( (784 * h + 280) / 561 )); left=$(( (w - pw) / 2 ))
  work=$(mktemp -d)
  exec {fd}>"$work/d"
  Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp -noreset 2>/dev/null &
  xvfb=$!
  exec {fd}>&-
  for _ in $(seq 100); do [ -s "$work/d" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$work/d")"
  for way in nearest bilinear two-pass ours; do
    VORLAPINE_SCALER=$way SDL_AUDIODRIVER=dummy "$game" & g=$!
    sleep 1.2; xdotool key F11; sleep 0.8
    import -window root "$out/$size-$way-full.png"
    kill $g; wait $g 2>/dev/null || true
    # The player and the sky around it, at the picture's top-left, enlarged 4 times by nearest.
    convert "$out/$size-$way-full.png" -crop "240x110+$left+0" +repage -scale 400% "$out/$size-$way.png"
  done
  kill $xvfb; wait $xvfb 2>/dev/null || true
  rm -rf "$work"
  montage -pointsize 18 -label nearest "$out/$size-nearest.png" -label bilinear "$out/$size-bilinear.png" -label two-pass "$out/$size-two-pass.png" -label "ours (sharp)" "$out/$size-ours.png" \
    -tile 2x2 -geometry +4+4 "$out/$size-all.png" 2>/dev/null || true
done
ls "$out"
