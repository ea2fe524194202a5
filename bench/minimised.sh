#!/usr/bin/env bash
# CPU use of the game playing minimised against playing in sight, under a real window manager
# (openbox) on a virtual X server, beside the floor (bench/window/floor.cpp, the bare program
# that shows the same window and repaints the playfield at the same 20 Hz). Each round runs the
# floor, then one game that plays in sight and then minimised; the table gives the medians of
# RUNS rounds, each figure's ratio to the floor, and minimised against in sight.
#   bench/minimised.sh [BUILD_DIR] [RUNS]     (default: build, 7; about 75 s a round)
# The game plays its music from BUILD_DIR/res on SDL's dummy audio driver; the floor is silent.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/measure.sh"
bench_programs "$@"
command -v openbox >/dev/null || { echo "no openbox: scripts/deps --test installs it" >&2; exit 1; }
settle_seconds=5
play_seconds=${PLAY_SECONDS:-20}  # shorter only to try the script out

work=$(mktemp -d)
pid=
manager=
cleanup() {
  if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; fi
  if [[ -n "$manager" ]]; then kill "$manager" 2>/dev/null || true; fi
  stop_xserver
  rm -rf "$work"
}
trap cleanup EXIT

start_xserver
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
export SDL_AUDIODRIVER=dummy
ln -s "$build/res" "$work/res"
cd "$work"

ticks=$(getconf CLK_TCK)
percent() { awk -v t="$1" -v hz="$ticks" -v s="$play_seconds" 'BEGIN {printf "%.3f", 100 * t / hz / s}'; }

# CPU use of $pid over the next play_seconds, in percent of a core: "ALL WINDOW_THREAD"; nothing
# when the program ended meanwhile.
measure_cpu() {
  local before ui_before after ui_after
  before=$(cpu_ticks "$pid" 2>/dev/null) || return 0
  ui_before=$(ui_ticks "$pid" 2>/dev/null) || return 0
  sleep "$play_seconds"
  after=$(cpu_ticks "$pid" 2>/dev/null) || return 0
  ui_after=$(ui_ticks "$pid" 2>/dev/null) || return 0
  echo "$(percent $((after - before))) $(percent $((ui_after - ui_before)))"
}

# Starts PROGRAM (its window is titled KOLVAIN, as the floor's) and sets pid and win once the
# window is up.
launch() {
  "$1" >/dev/null 2>"$work/stderr" &
  pid=$!
  win=
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name "^$window_title\$" 2>/dev/null | head -n1) && [[ -n "$win" ]] && return 0
    sleep 0.1
  done
  echo "no window from $1" >&2
  exit 1
}

stop() {
  kill "$pid" 2>/dev/null || true
  while [[ -e "/proc/$pid" ]] && [[ $(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) != Z ]]; do sleep 0.05; done
  pid=
}

# One round; false when a program ended before its figures were taken (said on standard error).
round() {
  floor_cpu=
  visible_cpu=
  minimised_cpu=
  launch "$floor"
  sleep "$settle_seconds"
  read -r floor_cpu floor_ui < <(measure_cpu) || true
  stop

  launch "$game"
  xdotool mousemove --window "$win" "${start_button[@]}" click 1
  sleep "$settle_seconds"
  read -r visible_cpu visible_ui < <(measure_cpu) || true
  xdotool windowminimize --sync "$win" 2>/dev/null || true
  sleep 1
  read -r minimised_cpu minimised_ui < <(measure_cpu) || true
  stop
  [[ -n "$floor_cpu" && -n "$visible_cpu" && -n "$minimised_cpu" ]] && return 0
  echo "run $run: a program ended early ($(tr '\n' ' ' <"$work/stderr")); the round runs again" >&2
  return 1
}

for run in $(seq "$runs"); do
  for attempt in 1 2 3; do
    round && break
    (( attempt < 3 )) || { echo "run $run failed three times" >&2; exit 1; }
  done
  echo "$floor_cpu" >>"$work/floor"
  echo "$visible_cpu" >>"$work/visible"
  echo "$minimised_cpu" >>"$work/minimised"
  echo "$floor_ui" >>"$work/floor.ui"
  echo "$visible_ui" >>"$work/visible.ui"
  echo "$minimised_ui" >>"$work/minimised.ui"
  echo "run $run: % CPU (window thread): floor $floor_cpu ($floor_ui), game in sight $visible_cpu" \
    "($visible_ui), minimised $minimised_cpu ($minimised_ui)" >&2
done

# One row: LABEL FILE, with the median of FILE and of FILE.ui and their ratios to the floor's.
row() {
  awk -v label="$1" -v a="$(median <"$work/$2")" -v u="$(median <"$work/$2.ui")" \
      -v fa="$(median <"$work/floor")" -v fu="$(median <"$work/floor.ui")" 'BEGIN {
    printf "%-26s  %9.2f  %9s  %13.2f  %9s\n", label, a, (fa > 0 ? sprintf("%.2fx", a / fa) : "-"),
           u, (fu > 0 ? sprintf("%.2fx", u / fu) : "-")
  }'
}
printf '%-26s  %9s  %9s  %13s  %9s\n' "% CPU, $play_seconds s, median of $runs" all /floor "window thread" /floor
row "floor, in sight" floor
row "game playing, in sight" visible
row "game playing, minimised" minimised
awk -v v="$(median <"$work/visible")" -v m="$(median <"$work/minimised")" \
    -v vu="$(median <"$work/visible.ui")" -v mu="$(median <"$work/minimised.ui")" 'BEGIN {
  printf "%-26s  %9s  %9s  %13s\n", "minimised / in sight", (v > 0 ? sprintf("%.2fx", m / v) : "-"), "",
         (vu > 0 ? sprintf("%.2fx", mu / vu) : "-")
}'
