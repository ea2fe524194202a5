#!/usr/bin/env bash
# The Windows game under Wine against a bare Win32 window (bench/windows/floor.cpp) that draws one
# frame and one string and plays the game's intro through the media control interface, as the game
# does: the time to the first frame on screen and the working set after 10 s of play, each the
# median of RUNS (7) runs of each, interleaved, as ratios to the floor's. Both run in a folder
# that holds the soundtrack (res/).
# Both run on a private Xvfb under openbox with a PulseAudio server of the bench's own; each run
# starts Wine's server anew, so both pay its start.
#   bench/windows.sh [BUILD_DIR [RUNS]]     BUILD_DIR: build-windows (scripts/test-windows makes it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-windows}")
runs=${2:-7}
source scripts/lib/wine.sh cmake/wine-run "$build/wine"
res=$(sed -n 's/^KOLVAIN_RES_DIR:PATH=//p' "$build/CMakeCache.txt")

start_server || fail "pulseaudio does not start"
start_xserver
openbox >/dev/null 2>&1 &
wm_pid=$!
set_dpi 96
mkdir -p "$work/run"
cp -r "$res" "$work/run/res"

# One run: prints "FIRST_FRAME_MS WORKING_SET_KB".
measure() {
  local exe=$1 title=$2 begin first rss
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -w
  begin=$EPOCHREALTIME
  (cd "$work/run" && exec "$wine_run" "$prefix" "$exe" 2>/dev/null) &
  game_pid=$!
  for _ in $(seq 600); do
    window_named "$title" >/dev/null && break
    sleep 0.02
  done
  window_named "$title" >/dev/null || fail "no window titled $title"
  first=$(awk -v a="$begin" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", (b - a) * 1000 }')
  sleep "$(awk -v a="$begin" -v b="$EPOCHREALTIME" 'BEGIN { d = 10 - (b - a); print (d > 0 ? d : 0) }')"
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status")
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  echo "$first $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: > "$work/floor" ; : > "$work/game"
for ((i = 1; i <= runs; i++)); do
  measure "$build/kolvain-windows-floor.exe" "KOLVAIN floor" >> "$work/floor"
  measure "$build/kolvain.exe" KOLVAIN >> "$work/game"
done
floor_first=$(cut -d' ' -f1 "$work/floor" | median)
floor_rss=$(cut -d' ' -f2 "$work/floor" | median)
game_first=$(cut -d' ' -f1 "$work/game" | median)
game_rss=$(cut -d' ' -f2 "$work/game" | median)
printf '%-28s %10s %10s %8s\n' "under Wine, median of $runs" floor game ratio
printf '%-28s %8d ms %7d ms %8.2f\n' "first frame" "$floor_first" "$game_first" \
  "$(awk -v a="$game_first" -v b="$floor_first" 'BEGIN { print a / b }')"
printf '%-28s %7d KiB %6d KiB %8.2f\n' "working set after 10 s" "$floor_rss" "$game_rss" \
  "$(awk -v a="$game_rss" -v b="$floor_rss" 'BEGIN { print a / b }')"
printf '%-28s %10s %10s\n' "size" "$(stat -c %s "$build/kolvain-windows-floor.exe")" "$(stat -c %s "$build/kolvain.exe")"
