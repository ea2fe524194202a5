# What the tests and benchmarks of the Windows build under Wine share, their preamble included:
#   source scripts/lib/wine.sh WINE_RUN PREFIX [EXE [RES_DIR]]
# sets wine_run (cmake/wine-run), prefix (the build's Wine prefix), exe (the Windows program the
# test runs: the game, or the installer) and res (the soundtrack), each absolute, and sources
# xserver.sh, game.sh (a scratch folder, clean-up on exit, windows by title) and screen.sh (the
# window's facts, from KOLVAIN_LAYOUT). Then: a PulseAudio server of the test's own (one null
# sink), openbox, and Wine's server of the prefix ended on exit.
(( $# >= 2 )) || { echo "usage: source wine.sh WINE_RUN PREFIX [EXE [RES_DIR]]" >&2; exit 2; }
wine_run=$(realpath "$1")
prefix=$(realpath -m "$2")
exe=${3:+$(realpath "$3")}
res=${4:+$(realpath "$4")}
wine_lib=$(dirname "${BASH_SOURCE[0]}")
source "$wine_lib/xserver.sh"
source "$wine_lib/game.sh"
source "$wine_lib/screen.sh"
# The sound server: pulse.sh's (Wine's own sound driver finds it through PULSE_SERVER too).
source "$wine_lib/pulse.sh"
wm_pid=

stop_all() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
  # Bounded: a server that does not answer must not keep the sound and X servers up.
  WINEPREFIX=$prefix timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null || true
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null
  return 0
}
extra_cleanup=stop_all

# The music's streams on the server, or nothing when it does not answer. Wine plays decoded music
# as float; the row sound comes in its WAV's format, and the game's sound watcher opens a device
# for a moment (8-bit, 8 kHz) several times a second: neither is counted.
music_streams() {
  local list
  list=$(pactl list short sink-inputs 2>/dev/null) || return 1
  awk -F'\t' '$5 ~ /^float32/' <<<"$list" | grep -c . || true
}

# Waits up to $1 s for $2 music streams or more on the server.
streams_within() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    (( $(music_streams || echo 0) >= $2 )) && return 0
    sleep 0.1
  done
  return 1
}

# The test's sound server and X server, and openbox on it when asked: start_servers [wm]
start_servers() {
  command -v pulseaudio >/dev/null || fail "no pulseaudio"
  start_server || fail "pulseaudio does not start: $(tail -n 3 "$pulse/log" 2>/dev/null)"
  start_xserver
  if [[ ${1:-} == wm ]]; then
    openbox >/dev/null 2>&1 &
    wm_pid=$!
  fi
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
