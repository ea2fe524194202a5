#!/usr/bin/env bash
# What the game costs while its sound server is away, against playing: the processor time of the
# running game (level music on a PulseAudio server of our own, under a virtual X server) over
# windows of play with the server there and with it killed, in turn, round by round. Prints the
# medians and their ratio; the keeper's tries during the outages are counted too.
#   bench/sound/outage.sh BUILD_DIR     (RUNS=7 rounds, SECONDS_EACH=6 by default; needs BUILD_DIR/res)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
runs=${RUNS:-7}
each=${SECONDS_EACH:-6}
game=$build/kolvain
source "$root/scripts/lib/xserver.sh"
source "$root/scripts/lib/game.sh"
source "$root/scripts/lib/screen.sh"
source "$root/scripts/lib/pulse.sh"
extra_cleanup=stop_server
export KOLVAIN_SOUND_TRACE=1
hz=$(getconf CLK_TCK)
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# The game's processor time so far, in clock ticks (user and system).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }

# Processor time over $each s, as a share of one core in per cent.
measure() {
  local from to
  from=$(cpu_ticks)
  sleep "$each"
  to=$(cpu_ticks)
  awk -v t=$((to - from)) -v hz="$hz" -v s="$each" 'BEGIN { printf "%.2f\n", 100 * t / hz / s }'
}

tries() { grep -c '^kolvain: sound device try ' "$work/stderr" || true; }

start_server || { echo "pulseaudio does not start: $(tail -n 3 "$pulse/log")" >&2; exit 1; }
start_xserver
start_game "$build/res"
wait_main_window
xdotool mousemove --window "$win" "${start_button[@]}" click 1  # Başlat: the level's track
sleep 2
: >"$work/playing" >"$work/away" >"$work/tries"
for run in $(seq "$runs"); do
  playing=$(measure)
  before=$(tries)
  stop_server KILL
  away=$(measure)
  echo $(( $(tries) - before )) >>"$work/tries"
  start_server || { echo "pulseaudio did not start again" >&2; exit 1; }
  for _ in $(seq 40); do (( $(streams || echo 0) >= 1 )) && break; sleep 0.05; done
  sleep 0.5
  echo "$playing" >>"$work/playing"
  echo "$away" >>"$work/away"
  echo "round $run: playing $playing %, server away $away % of a core, $(tail -n1 "$work/tries") tries" >&2
done
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended: $(cat "$work/stderr")" >&2; exit 1; }
p=$(median <"$work/playing")
a=$(median <"$work/away")
printf '%-34s %10s\n' "playing, % of a core" "$p" "server away, % of a core" "$a" \
  "away / playing" "$(awk -v a="$a" -v p="$p" 'BEGIN { printf (p > 0 ? "%.2f" : "n/a"), a / p }')" \
  "tries in $each s away" "$(median <"$work/tries")"
