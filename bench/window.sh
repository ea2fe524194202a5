#!/usr/bin/env bash
# Measures the real game under a virtual X server and prints a table, median of RUNS runs:
# time from exec to the first complete frame, resident memory after 10 s of play, and CPU
# use over the following 30 s of play at the 20 Hz repaint.
#   bench/window.sh [BUILD_DIR] [RUNS]     (default: build, 5)
# The game runs where BUILD_DIR/res holds the soundtrack, with SDL's dummy audio driver.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
runs=${2:-5}
game=$build/kolvain
[[ -x "$game" ]] || { echo "no game at $game: build it first" >&2; exit 1; }
[[ -d "$build/res" ]] || { echo "no soundtrack in $build/res: build with KOLVAIN_MUSIC=ON" >&2; exit 1; }
source "$root/tests/e2e/xserver.sh"

work=$(mktemp -d)
game_pid=
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  stop_xserver
  rm -rf "$work"
}
trap cleanup EXIT

c++ -O2 -std=c++20 -o "$work/first_frame" "$root/bench/window/first_frame.cpp" $(pkg-config --cflags --libs x11)
start_xserver
export SDL_AUDIODRIVER=dummy
ln -s "$build/res" "$work/res"
cd "$work"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The thread that handles the window (the process's first); the rest is mostly the music decoder.
ui_ticks() { awk '{print $14 + $15}' "/proc/$1/task/$1/stat"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

: >"$work/frame" >"$work/rss" >"$work/cpu" >"$work/ui"
for run in $(seq "$runs"); do
  read -r ms game_pid < <("$work/first_frame" "$game")
  win=$(xdotool search --onlyvisible --name '^KOLVAIN$' | head -n1)
  xdotool mousemove --window "$win" 602 82 click 1  # Başlat
  sleep 10
  rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$game_pid/status")
  before=$(cpu_ticks "$game_pid")
  ui_before=$(ui_ticks "$game_pid")
  sleep 30
  after=$(cpu_ticks "$game_pid")
  ui_after=$(ui_ticks "$game_pid")
  kill "$game_pid"
  while kill -0 "$game_pid" 2>/dev/null; do sleep 0.05; done
  game_pid=
  cpu=$(awk -v t=$((after - before)) -v hz="$ticks" 'BEGIN {printf "%.2f", 100 * t / hz / 30}')
  echo "$ms" >>"$work/frame"
  echo "$rss_kb" >>"$work/rss"
  ui=$(awk -v t=$((ui_after - ui_before)) -v hz="$ticks" 'BEGIN {printf "%.2f", 100 * t / hz / 30}')
  echo "$cpu" >>"$work/cpu"
  echo "$ui" >>"$work/ui"
  echo "run $run: first frame $ms ms, $((rss_kb / 1024)) MB resident, $cpu % CPU ($ui % window thread)" >&2
done

printf '%-40s %12s %10s\n' "measure (median of $runs runs)" "value" "target"
printf '%-40s %9.1f ms %10s\n' "exec to first complete frame" "$(median <"$work/frame")" "<= 60 ms"
printf '%-40s %9.1f MB %10s\n' "resident memory after 10 s of play" "$(median <"$work/rss" | awk '{print $1 / 1024}')" "<= 20 MB"
printf '%-40s %10.2f %% %10s\n' "CPU over 30 s of play (one core)" "$(median <"$work/cpu")" "<= 1 %"
printf '%-40s %10.2f %% %10s\n' "  of which the window's thread" "$(median <"$work/ui")" ""
