#!/usr/bin/env bash
# The real game playing through a PulseAudio server of the test's own (one null sink), which
# goes away under it: restarted while the game is held, and killed for 1 s and for 6 s while the
# game plays on, with Start pressed during one outage. The level's music comes back on the new
# server within 2 s, the game asks for a device about once a second meanwhile, no box comes
# up, and Exit ends the game with 0. With no server at all at start-up the box says so.
#   sound_server_test.sh GAME RES_DIR [PART...]   (every part by default)
# Exits 77 (skipped) only where no pulseaudio can run at all.
set -euo pipefail
game=$(realpath "$1")
res=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/lib/xserver.sh"
source "$here/../../scripts/lib/game.sh"
source "$here/../../scripts/lib/screen.sh"
source "$here/../../scripts/lib/pulse.sh"
extra_cleanup=stop_server
# The game tells on standard error how it waits for a sound device: the tries are counted.
export KOLVAIN_SOUND_TRACE=1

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

# What the game wrote beyond its trace of the sound device.
game_said() {
  grep -v '^kolvain: sound device ' "$work/stderr" || true
}

tries() {
  grep -c '^kolvain: sound device try ' "$work/stderr" || true
}

# Ends the part: no box came up, the game runs and wrote nothing else, and Exit ends it with 0.
ends_with_exit() {
  window_named "$(basename "$game")" >/dev/null && fail "a box came up: $(game_said)"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
  [[ -z "$(game_said)" ]] || fail "the game wrote: $(game_said)"
  xdotool mousemove --window "$win" "${exit_button[@]}" click 1
  game_ended 5 || fail "Exit did not end the game"
  ((exit_status == 0)) || fail "exit code $exit_status after Exit: $(game_said)"
}

# The game with its intro playing, and the level's music after Start.
start_playing() {
  start_server || fail "pulseaudio did not start: $(tail -n 3 "$pulse/log")"
  start_game "$res"
  wait_main_window
  stream_within 5 >/dev/null || fail "no stream for the intro"
  if [[ ${1:-} == start ]]; then
    xdotool mousemove --window "$win" "${start_button[@]}" click 1
    sleep 1
  fi
}

# The server goes and a new one is up before the game runs on: the restart falls between two
# of its timers, and the game does not find the server down when its music check opens a track.
part_restart() {
  start_playing start
  kill -STOP "$game_pid"
  stop_server
  start_server || fail "the new server did not start: $(tail -n 3 "$pulse/log")"
  kill -CONT "$game_pid"
  local back
  back=$(stream_within 3) || fail "no stream within 3 s of the restart"
  echo "restart: stream back after $back ms"
  sleep 1
  [[ $(streams) == 1 ]] || fail "$(streams) streams a second later, not 1"
  ends_with_exit
  stop_server
}

# The server killed for $1 s while the level's music plays and the game runs on.
part_outage() {
  local seconds=$1 before during back
  start_playing start
  before=$(tries)
  stop_server KILL
  sleep "$seconds"
  during=$(( $(tries) - before ))
  echo "outage of $seconds s: $during tries for a device"
  ((during <= seconds + 2)) || fail "$during tries in $seconds s: the game spins"
  ((seconds < 3 || during >= seconds - 2)) || fail "only $during tries in $seconds s"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the outage"
  start_server || fail "the new server did not start: $(tail -n 3 "$pulse/log")"
  back=$(stream_within 2) || fail "no stream within 2 s of the server's return after $seconds s away"
  echo "outage of $seconds s: stream back $back ms after the server"
  sleep 1
  [[ $(streams) == 1 ]] || fail "$(streams) streams a second later, not 1"
  ends_with_exit
  stop_server
}

# Start pressed while there is no server: no box, and the level's track plays once it is back.
part_start_in_outage() {
  local back
  start_playing
  stop_server KILL
  sleep 1.5
  xdotool mousemove --window "$win" "${start_button[@]}" click 1
  sleep 1
  window_named "$(basename "$game")" >/dev/null && fail "a box came up at Start without a server: $(game_said)"
  start_server || fail "the new server did not start: $(tail -n 3 "$pulse/log")"
  back=$(stream_within 2) || fail "no stream within 2 s of the server's return after Start"
  echo "Start in an outage: stream back $back ms after the server"
  ends_with_exit
  stop_server
}

# No server when the game starts: the intro's box names the missing device, as it always has.
part_never_a_server() {
  start_game "$res"
  local box=
  for _ in $(seq 100); do
    box=$(window_named "$(basename "$game")") && break
    sleep 0.1
  done
  [[ -n $box ]] || fail "no box for an intro without a sound server"
  wait_main_window
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the box"
  # Nothing is open, so Start's first step fails ("No MCI device open."), with a server or not.
  start_server || fail "pulseaudio did not start: $(tail -n 3 "$pulse/log")"
  xdotool mousemove --window "$win" "${start_button[@]}" click 1
  box=
  for _ in $(seq 50); do
    box=$(window_named "$(basename "$game")") && break
    sleep 0.1
  done
  [[ -n $box ]] || fail "no box at Start after the intro failed"
  xdotool mousemove --window "$box" 5 5 key Return
  sleep 0.5
  [[ $(streams) == 0 ]] || fail "a stream after Start, though nothing was open"
  xdotool mousemove --window "$win" "${exit_button[@]}" click 1
  game_ended 5 || fail "Exit did not end the game"
  ((exit_status == 0)) || fail "exit code $exit_status after Exit: $(game_said)"
  stop_server
}

command -v pulseaudio >/dev/null || { echo "SKIP: no pulseaudio"; exit 77; }
start_server || { echo "SKIP: pulseaudio does not start here: $(tail -n 3 "$pulse/log" 2>/dev/null)"; exit 77; }
stop_server
start_xserver
parts=("${@:3}")
((${#parts[@]})) || parts=(restart "outage 1" "outage 6" start_in_outage never_a_server)
for part in "${parts[@]}"; do
  fail_context=$part
  # shellcheck disable=SC2086 # a part and its argument
  part_$part
done
echo "PASS"
