#!/usr/bin/env bash
# Runs a test program on a private Xvfb with a PulseAudio server of its own (one null sink), so
# the program has a sound device to play to: run_with_sound.sh PROGRAM [ARGS...]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../../scripts/lib/xserver.sh"
source "$here/../../../scripts/lib/game.sh"
source "$here/../../../scripts/lib/pulse.sh"
extra_cleanup=stop_server
command -v pulseaudio >/dev/null || fail "no pulseaudio"
start_server || fail "pulseaudio does not start: $(tail -n 3 "$pulse/log" 2>/dev/null)"
start_xserver
"$@"
