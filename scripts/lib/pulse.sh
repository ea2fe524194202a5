# A PulseAudio server of the caller's own with one null sink, which it may stop and start again:
# sourced after game.sh (or wherever $work is a scratch folder). It reads no system or user
# configuration and needs no sound card, session or D-Bus; SDL finds it through PULSE_SERVER.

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

# Starts the server and waits until it answers; false when it did not.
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

# stop_server [SIGNAL]: TERM by default; KILL leaves the clients nothing but a dead socket.
stop_server() {
  [[ -n $server_pid ]] || return 0
  kill -"${1:-TERM}" "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=
}

