#!/usr/bin/env bash
# Installs the Debian packages the game needs and are missing.
#   scripts/deps.sh          to build and play
#   scripts/deps.sh --test   also what the tests, benchmarks and checks use
#   scripts/deps.sh --windows  also the cross build for Windows and what tests it under Wine:
#                              the MinGW-w64 compiler (POSIX threads, for std::thread), the
#                              GoogleTest sources to build with it, Wine (64-bit), NSIS, Wine's
#                              Tahoma and the GStreamer plug-ins Wine decodes MP3 with (named,
#                              since nothing installs recommended packages)
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libmpg123-dev
          libfontconfig-dev libx11-dev libxext-dev fonts-dejavu-core lame)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils x11-xserver-utils
             imagemagick python3 desktop-file-utils appstream sox pulseaudio pulseaudio-utils
             weston libdecor-0-plugin-1-cairo libegl-mesa0 libgl1-mesa-dri
             openbox xfwm4 dbus-daemon wmctrl xterm)
fi
if [[ "${1:-}" == "--windows" ]]; then
  packages+=(g++-mingw-w64-x86-64-posix googletest libgtest-dev wine64 nsis zip
             fonts-wine gstreamer1.0-plugins-good gstreamer1.0-plugins-base
             xvfb xauth xdotool x11-utils imagemagick python3 openbox pulseaudio pulseaudio-utils)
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
"${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends "${missing[@]}"
