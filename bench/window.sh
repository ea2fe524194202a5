#!/usr/bin/env bash
# Measures the real game under a virtual X server beside its floor, a bare program that shows
# the same window with the same libraries and repaints the playfield at the same 20 Hz
# (bench/window/floor.cpp). The two run in turns, floor then game, for RUNS rounds, and the
# table gives the median of each figure for both and the ratio game / floor:
#   time from exec to the first complete frame;
#   resident memory (RSS) and Private_Dirty (the pages the process wrote itself) after 10 s
#   of play; CPU use over the following 30 s of play, all threads and the window's thread.
#   bench/window.sh [BUILD_DIR] [RUNS]     (default: build, 7; about 85 s a round)
# The game plays its music from BUILD_DIR/res on SDL's dummy audio driver; the floor is silent.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/measure.sh"
bench_programs "$@"

# Targets: a ratio to the floor where the figure is the libraries' own cost, else absolute.
first_frame_ratio=1.0
rss_mb=14
private_dirty_mb=2
cpu_percent=0.5

play_seconds=${PLAY_SECONDS:-30}  # shorter only to try the script out

work=$(mktemp -d)
pid=
cleanup() {
  if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; fi
  stop_xserver
  rm -rf "$work"
}
trap cleanup EXIT

read -ra x11 < <(pkg-config --cflags --libs x11)
c++ -O2 -std=c++20 -o "$work/first_frame" "$root/bench/window/first_frame.cpp" "${x11[@]}"
start_xserver
export SDL_AUDIODRIVER=dummy
ln -s "$build/res" "$work/res"
cd "$work"

ticks=$(getconf CLK_TCK)
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
private_dirty_kb() { awk '/^Private_Dirty/ {print $2}' "/proc/$1/smaps_rollup"; }
percent() { awk -v t="$1" -v hz="$ticks" -v s="$play_seconds" 'BEGIN {printf "%.2f", 100 * t / hz / s}'; }

# Killed and gone (or left a zombie: its window and memory are gone with it).
stop() {
  kill "$1"
  while [[ -e "/proc/$1" ]] && [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; do sleep 0.05; done
}

# One run of PROGRAM (game or floor): appends its figures to $work/NAME.{frame,rss,dirty,cpu,ui}.
measure() {
  local name=$1 program=$2 ms rss dirty before ui_before cpu ui
  read -r ms pid < <("$work/first_frame" "$program")
  if [[ $name == game ]]; then
    xdotool mousemove --window "$(xdotool search --onlyvisible --name "^$window_title\$" | head -n1)" \
      "${start_button[@]}" click 1
  fi
  sleep 10
  rss=$(rss_kb "$pid")
  dirty=$(private_dirty_kb "$pid")
  before=$(cpu_ticks "$pid")
  ui_before=$(ui_ticks "$pid")
  sleep "$play_seconds"
  cpu=$(percent $(($(cpu_ticks "$pid") - before)))
  ui=$(percent $(($(ui_ticks "$pid") - ui_before)))
  stop "$pid"
  pid=
  echo "$ms" >>"$work/$name.frame"
  echo "$rss" >>"$work/$name.rss"
  echo "$dirty" >>"$work/$name.dirty"
  echo "$cpu" >>"$work/$name.cpu"
  echo "$ui" >>"$work/$name.ui"
  printf 'run %s %-5s first frame %6.1f ms, RSS %5.1f MB, Private_Dirty %4.1f MB, %s %% CPU (%s %% window thread)\n' \
    "$run" "$name:" "$ms" "$(awk -v k="$rss" 'BEGIN {print k / 1024}')" \
    "$(awk -v k="$dirty" 'BEGIN {print k / 1024}')" "$cpu" "$ui" >&2
}

# This round's game / floor, to see how far the load of the machine moved the figures.
round_ratios() {
  local figure out=""
  for figure in frame rss dirty cpu; do
    out+=$(paste "$work/game.$figure" "$work/floor.$figure" | tail -n1 |
      awk -v f="$figure" '{printf " %s %s", f, ($2 > 0 ? sprintf("%.2fx", $1 / $2) : "-")}')
  done
  echo "run $run game/floor:$out" >&2
}

for run in $(seq "$runs"); do
  measure floor "$floor"
  measure game "$game"
  round_ratios
done

# One row: LABEL FIGURE SCALE UNIT FORMAT TARGET LIMIT KIND, where the medians of the game's and
# the floor's FIGURE files are divided by SCALE, and KIND says whether LIMIT bounds the game's
# value or the ratio to the floor (empty: no target).
row() {
  local label=$1 figure=$2 scale=$3 unit=$4 format=$5 target=$6 limit=$7 kind=$8 g f
  g=$(median <"$work/game.$figure")
  f=$(median <"$work/floor.$figure")
  awk -v label="$label" -v g="$g" -v f="$f" -v s="$scale" -v unit="$unit" -v fmt="$format" \
      -v target="$target" -v limit="$limit" -v kind="$kind" 'BEGIN {
    g /= s; f /= s
    ratio = f > 0 ? sprintf("%.2fx", g / f) : "-"
    met = ""
    if (kind == "value") met = g <= limit ? "yes" : "NO"
    if (kind == "ratio") met = f > 0 && g / f <= limit ? "yes" : "NO"
    line = sprintf("%-36s  %10s  %10s  %10s  %-15s  %s", label, sprintf(fmt " %s", g, unit),
                   sprintf(fmt " %s", f, unit), ratio, target, met)
    sub(/ +$/, "", line)
    print line
  }'
}

printf '%-36s  %10s  %10s  %10s  %-15s  %s\n' "measure (median of $runs rounds)" game floor game/floor target met
row "exec to first complete frame" frame 1 ms %.1f "<= ${first_frame_ratio}x floor" "$first_frame_ratio" ratio
row "RSS after 10 s of play" rss 1024 MB %.1f "<= $rss_mb MB" "$rss_mb" value
row "Private_Dirty after 10 s of play" dirty 1024 MB %.2f "<= $private_dirty_mb MB" "$private_dirty_mb" value
row "CPU over $play_seconds s of play, all threads" cpu 1 % %.2f "<= $cpu_percent %" "$cpu_percent" value
row "  of which the window's thread" ui 1 % %.2f "" "" ""
