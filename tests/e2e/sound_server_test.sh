#!/usr/bin/env bash
# The real game playing through a PulseAudio server of the test's own (one null sink), which
# is restarted under it: the level's music plays on the new server without a restart of the
# game, and no box comes up.
#   sound_server_test.sh GAME RES_DIR
# Exits 77 (skipped) only where no pulseaudio can run at all.
set -euo pipefail
game=$(realpath "$1")
res=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/xserver.sh"
source "$here/game.sh"
source "$here/screen.sh"
source "$here/main_window.sh"

pulse=$work/pulse
server_pid=
mkdir -p "$pulse/home"
chmod 700 "$pulse"
export PULSE_SERVER=unix:$pulse/native PULSE_COOKIE=$pulse/cookie SDL_AUDIODRIVER=pulseaudio

# Playing streams, or nothing when the server does not answer.
streams() {
  local list
  list=$(pactl list short sink-inputs 2>/dev/null) || return 1
  grep -c . <<<"$list" || true
}

start_server() {
  env -i PATH="$PATH" HOME="$pulse/home" XDG_RUNTIME_DIR="$pulse" XDG_CONFIG_HOME="$pulse/home" \
      PULSE_RUNTIME_PATH="$pulse/runtime" PULSE_STATE_PATH="$pulse/state" \
      pulseaudio -n --daemonize=no --system=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit \
      --log-target=file:"$pulse/log" --load=module-null-sink \
      --load="module-native-protocol-unix socket=$pulse/native auth-anonymous=1" &
  server_pid=$!
  for _ in $(seq 200); do
    streams >/dev/null && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  return 1
}

stop_server() {
  [[ -n $server_pid ]] || return 0
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=
}
extra_cleanup=stop_server

# Waits up to $1 s for a stream on the server; prints how long it took, in ms.
stream_within() {
  local start=$EPOCHREALTIME n
  while :; do
    n=$(streams || echo 0)
    if ((n >= 1)); then
      awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d\n", (b - a) * 1000 }'
      return 0
    fi
    awk -v a="$start" -v b="$EPOCHREALTIME" -v l="$1" 'BEGIN { exit !(b - a > l) }' && return 1
    sleep 0.05
  done
}

command -v pulseaudio >/dev/null || { echo "SKIP: no pulseaudio"; exit 77; }
start_server || { echo "SKIP: pulseaudio does not start here: $(tail -n 3 "$pulse/log" 2>/dev/null)"; exit 77; }
start_xserver
start_game "$res"
wait_main_window
stream_within 5 >/dev/null || fail "no stream for the intro"
xdotool mousemove --window "$win" "${start_button[@]}" click 1
sleep 1

# The server goes and a new one is up before the game runs on: the restart falls between two
# of its timers, and the game does not find the server down when its music check opens a track.
kill -STOP "$game_pid"
stop_server
start_server || fail "the new server did not start: $(tail -n 3 "$pulse/log")"
[[ $(streams) == 0 ]] || fail "a new server with a stream before the game ran on"
kill -CONT "$game_pid"

# The loss is seen by the next message-loop turn; the music check of the next gravity tick
# (600 ms at level 1) opens the level's track anew.
back=$(stream_within 3) || fail "no stream within 3 s of the restart"
echo "stream back after $back ms"
sleep 1
[[ $(streams) == 1 ]] || fail "$(streams) streams a second later, not 1"
window_named "$(basename "$game")" >/dev/null && fail "a box came up: $(cat "$work/stderr")"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
[[ ! -s "$work/stderr" ]] || fail "the game wrote: $(cat "$work/stderr")"
echo "PASS"
