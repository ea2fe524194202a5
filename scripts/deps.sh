#!/usr/bin/env bash
# Installs the Debian packages the game needs and are missing.
#   scripts/deps.sh          to build and play
#   scripts/deps.sh --test   also what the tests, benchmarks and checks use
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libmpg123-dev
          libfontconfig-dev libx11-dev libxext-dev fonts-dejavu-core lame)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils x11-xserver-utils
             imagemagick python3 desktop-file-utils appstream sox pulseaudio pulseaudio-utils
             weston libdecor-0-plugin-1-cairo libegl-mesa0 libgl1-mesa-dri
             openbox xfwm4 dbus-daemon wmctrl xterm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
