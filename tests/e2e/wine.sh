# What the tests of the Windows build under Wine share: sourced after xserver.sh and game.sh, with
# wine_run (cmake/wine-run) and prefix (the build's Wine prefix, absolute) set. A PulseAudio server
# of the test's own (one null sink), openbox, Wine's server of the prefix ended on exit, and the
# windows found by title.

pulse=$work/pulse
server_pid=
wm_pid=
mkdir -p "$pulse/home"
chmod 700 "$pulse"
export PULSE_SERVER=unix:$pulse/native PULSE_COOKIE=$pulse/cookie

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

stop_all() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null
  return 0
}
extra_cleanup=stop_all

# Waits up to $1 s for $2 streams or more on the server.
streams_within() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    (( $(streams || echo 0) >= $2 )) && return 0
    sleep 0.1
  done
  return 1
}

# Wine's programs read the setting when they start; the server is let go to write it out.
set_dpi() {
  "$wine_run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
    fail "cannot set Wine's pixels per inch to $1"
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -w
}

# The window of that exact title, once it is up (Wine starts slowly: 30 s at most).
wait_window() {
  local id
  for _ in $(seq 300); do
    if id=$(window_named "$1"); then sleep 0.5; echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

client_size() {
  xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
