#!/usr/bin/env bash
# The Windows game's processor time under Wine while its sound server is away against while its
# level music plays: each of RUNS (7) runs starts the game, presses Start and takes the game
# process's processor time over SECONDS (5) of playing, then over as long with the server stopped
# (after 1.5 s for the game to see it go), and prints the medians and their ratio. On a private
# Xvfb under openbox with a PulseAudio server of the bench's own.
#   bench/windows_outage.sh [BUILD_DIR [RUNS [SECONDS]]]   BUILD_DIR: build-windows
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-windows}")
runs=${2:-7}
seconds=${3:-5}
source scripts/lib/wine.sh cmake/wine-run "$build/wine"
res=$(sed -n 's/^KOLVAIN_RES_DIR:PATH=//p' "$build/CMakeCache.txt")

start_servers wm
set_dpi 96
mkdir -p "$work/run"
cp -r "$res" "$work/run/res"
ticks=$(getconf CLK_TCK)

# The game process's user and system time so far, in clock ticks.
cpu() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }

# Processor time over $seconds, in ms per second.
sample() {
  local before after
  before=$(cpu)
  sleep "$seconds"
  after=$(cpu)
  awk -v a="$before" -v b="$after" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f\n", (b - a) * 1000 / t / s }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: > "$work/playing"; : > "$work/away"
for ((i = 1; i <= runs; i++)); do
  [[ -n $server_pid ]] || start_server || fail "pulseaudio does not start"
  (cd "$work/run" && exec "$wine_run" "$prefix" "$build/kolvain.exe" 2>/dev/null) &
  game_pid=$!
  win=$(wait_window "$window_title") || fail "no window titled $window_title"
  xdotool mousemove --window "$win" "${start_button[@]}" click 1
  streams_within 10 1 || fail "no music stream after Start"
  sleep 2
  sample >> "$work/playing"
  stop_server
  sleep 1.5
  sample >> "$work/away"
  window_named kolvain >/dev/null && fail "a box came up while the server was away"
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -w
done
playing=$(median < "$work/playing")
away=$(median < "$work/away")
printf '%-34s %12s %12s %8s\n' "under Wine, median of $runs x $seconds s" playing "server away" ratio
printf '%-34s %7s ms/s %7s ms/s %8.2f\n' "the game's processor time" "$playing" "$away" \
  "$(awk -v a="$away" -v b="$playing" 'BEGIN { print a / b }')"
echo "runs (ms/s): playing $(tr '\n' ' ' < "$work/playing")| away $(tr '\n' ' ' < "$work/away")"
