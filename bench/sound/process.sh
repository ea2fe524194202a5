#!/usr/bin/env bash
# What sound costs the running game: resident and private dirty memory, mapped libraries and
# threads after 10 s of play with music, under a virtual X server with SDL's dummy audio.
# Builds are measured in turn, run by run, so that a busy machine weighs on all alike.
#   bench/sound/process.sh BUILD_DIR [BUILD_DIR...]   (RUNS=7 by default; each needs BUILD_DIR/res)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${RUNS:-7}
source "$root/scripts/lib/xserver.sh"
# shellcheck source=SCRIPTDIR/../../scripts/lib/screen.sh
source "$root/scripts/lib/screen.sh"  # the play button's place
work=$(mktemp -d)
game_pid=
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  stop_xserver
  rm -rf "$work"
}
trap cleanup EXIT
start_xserver
export SDL_AUDIODRIVER=dummy
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

builds=()
for b in "$@"; do builds+=("$(realpath "$b")"); done
for run in $(seq "$runs"); do
  for i in "${!builds[@]}"; do
    b=${builds[$i]}
    mkdir -p "$work/$i"
    ln -sfn "$b/res" "$work/$i/res"
    (cd "$work/$i" && exec "$b/kolvain" >/dev/null 2>&1) &
    game_pid=$!
    win=$(xdotool search --sync --onlyvisible --name "^$window_title\$" | head -n1)
    xdotool mousemove --window "$win" "${start_button[@]}" click 1  # Başlat: the level's track
    sleep 10
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$game_pid/status")
    dirty=$(awk '/^Private_Dirty/ {print $2}' "/proc/$game_pid/smaps_rollup")
    libs=$(grep -o '/[^ ]*\.so[.0-9]*$' "/proc/$game_pid/maps" | sort -u | wc -l)
    threads=$(awk '/^Threads/ {print $2}' "/proc/$game_pid/status")
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=
    echo "$rss $dirty $libs $threads" >>"$work/$i.txt"
    echo "run $run ${b##*/}: $rss kB resident, $dirty kB private dirty, $libs libraries, $threads threads" >&2
  done
done
printf '%-30s %14s %18s %10s %8s\n' build "resident kB" "private dirty kB" libraries threads
for i in "${!builds[@]}"; do
  printf '%-30s %14s %18s %10s %8s\n' "${builds[$i]##*/}" \
    "$(awk '{print $1}' "$work/$i.txt" | median)" "$(awk '{print $2}' "$work/$i.txt" | median)" \
    "$(awk '{print $3}' "$work/$i.txt" | median)" "$(awk '{print $4}' "$work/$i.txt" | median)"
done
