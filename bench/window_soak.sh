#!/usr/bin/env bash
# The real window under Xvfb, played by random keys and button clicks:
#  1. the normal build for SECONDS: resident memory after the first 10 s and at the end;
#  2. the sanitizer build for SECONDS, left through Çıkış: exit 0 and no leak reported.
#   bench/window_soak.sh SANITIZED_GAME NORMAL_GAME [SECONDS]
# Each game runs beside the res folder of its build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitized=$(realpath "$1")
normal=$(realpath "$2")
seconds=${3:-130}
source "$root/scripts/lib/xserver.sh"
game=
cleanup() {
  [[ -n $game ]] && kill "$game" 2>/dev/null || true
  stop_xserver
}
trap cleanup EXIT
start_xserver

# shellcheck source=SCRIPTDIR/../scripts/lib/screen.sh
source "$root/scripts/lib/screen.sh"  # the buttons' places

find_window() {
  for _ in $(seq 200); do
    local id
    id=$(xdotool search --onlyvisible --name "^$window_title\$" 2>/dev/null | head -n1 || true)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }

# Random play until the time is up: mostly arrows, now and then Start, Pause,
# another key, or Return to answer the game-over box.
play() {
  local win=$1 until=$2
  local keys=(Left Right Up Down Left Right Down Down space a Escape Return)
  while (( $(date +%s) < until )); do
    case $((RANDOM % 20)) in
      0) xdotool mousemove --window "$win" "${start_button[@]}" click 1 ;;
      1) xdotool mousemove --window "$win" "${pause_button[@]}" click 1 ;;
      2|3) xdotool key Return ;;
      *) xdotool mousemove --window "$win" 300 200 key "${keys[RANDOM % ${#keys[@]}]}" ;;
    esac
    sleep 0.0$((RANDOM % 9 + 1))
  done
}

run() {
  local binary=$1 label=$2
  local dir
  dir=$(dirname "$binary")
  cd "$dir"
  SDL_AUDIODRIVER=dummy "$binary" 2>"$root/build-soak/window-$label.err" &
  game=$!
  local win
  win=$(find_window) || { echo "$label: the window did not appear"; exit 1; }
  xdotool mousemove --window "$win" "${start_button[@]}" click 1
  local began
  began=$(date +%s)
  play "$win" $((began + 10))
  local early
  early=$(rss_kb "$game")
  play "$win" $((began + seconds))
  local late
  late=$(rss_kb "$game")
  xdotool key Return; sleep 0.3; xdotool key Return; sleep 0.3
  xdotool mousemove --window "$win" "${exit_button[@]}" click 1
  local status=0
  wait "$game" || status=$?
  game=
  echo "$label: ${seconds} s of random play, resident ${early} kB at 10 s, ${late} kB at the end" \
       "($((late - early)) kB growth), exit $status"
  if [[ $status -ne 0 ]]; then
    echo "$label: the game did not exit cleanly:"; cat "$root/build-soak/window-$label.err"; return 1
  fi
  # The sanitizer keeps freed memory in quarantine, so only the normal build's figure counts.
  if [[ $label == normal ]] && (( late - early >= 1024 )); then
    echo "$label: memory grew by a megabyte or more"; return 1
  fi
}

mkdir -p "$root/build-soak"
run "$normal" normal
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run "$sanitized" sanitized
if grep -q 'ERROR: LeakSanitizer\|runtime error' "$root/build-soak/window-sanitized.err"; then
  echo "sanitized: leaks or undefined behaviour reported:"; cat "$root/build-soak/window-sanitized.err"; exit 1
fi
echo "window soak: no fault, no leak"
