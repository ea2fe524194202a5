#!/usr/bin/env bash
# Runs a test program on a private Xvfb with a PulseAudio server of its own (one null sink), so
# the program has a sound device to play to: run_with_sound.sh PROGRAM [ARGS...]
# The program may stop and start the server, as the system loses and finds a device: it names
# the request ("stop", "start" or "streams", the server's streams as pactl lists them) in a file
# "request" of the folder KOLVAIN_TEST_SOUND_SERVER names (in Windows's spelling), and reads the
# answer from "answer" there. KOLVAIN_TEST_RES, a soundtrack's folder, goes to the program in
# Windows's spelling too.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../../scripts/lib/xserver.sh"
source "$here/../../../scripts/lib/game.sh"
source "$here/../../../scripts/lib/pulse.sh"
extra_cleanup=stop_server
command -v pulseaudio >/dev/null || fail "no pulseaudio"
start_server || fail "pulseaudio does not start: $(tail -n 3 "$pulse/log" 2>/dev/null)"
start_xserver

windows_path() { local path=${1//\//\\}; echo "Z:$path"; }
control=$work/control
mkdir -p "$control"
export KOLVAIN_TEST_SOUND_SERVER=$(windows_path "$control")
[[ -n ${KOLVAIN_TEST_RES:-} ]] && export KOLVAIN_TEST_RES=$(windows_path "$(realpath "$KOLVAIN_TEST_RES")")

# Answers in this shell, which owns the server's process.
answer() {
  local request
  request=$(tr -d '\r\n' <"$control/request")
  rm -f "$control/request"
  case $request in
    stop) stop_server; echo done ;;
    start) start_server && echo done || echo "the server did not start" ;;
    streams) pactl list short sink-inputs 2>/dev/null || true ;;
    *) echo "no such request: $request" ;;
  esac >"$control/answer.part"
  mv "$control/answer.part" "$control/answer"
}

"$@" &
program=$!
while kill -0 "$program" 2>/dev/null; do
  [[ -f $control/request ]] && answer
  sleep 0.02
done
status=0
wait "$program" || status=$?
exit "$status"
