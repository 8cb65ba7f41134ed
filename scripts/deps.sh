#!/usr/bin/env bash
# Installs the Debian packages that are missing for one use:
#   scripts/deps.sh game   what building and running the game needs
#   scripts/deps.sh test   that and what building and running every test needs (the default)
set -euo pipefail

game=(
  g++ make cmake pkg-config
  libsdl2-dev libx11-dev libxext-dev libxrender-dev
  # On Wayland the windows are the game's own: libwayland, the protocols' descriptions for
  # wayland-scanner, libdecor (its plugin draws the frame and title where the compositor draws
  # none) and xkbcommon for the keys.
  libwayland-dev wayland-protocols libdecor-0-dev libdecor-0-plugin-1-cairo libxkbcommon-dev
)
test=(
  build-essential
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-dev
  xvfb xdotool imagemagick x11-utils libxtst-dev
  libxdamage-dev  # the frames counted from outside by the server's damage
  openbox wmctrl weston sway  # the end-to-end runs under a window manager and on Wayland
  x11-xserver-utils  # xrandr: the screen's last output taken away under the game; xrdb: the desktop's scale
  desktop-file-utils
  lintian appstream mandoc groff-base file
)

case "${1:-test}" in
  game) packages=("${game[@]}") ;;
  test) packages=("${game[@]}" "${test[@]}") ;;
  *) echo "usage: scripts/deps.sh game|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
