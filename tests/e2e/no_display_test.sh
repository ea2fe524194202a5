#!/usr/bin/env bash
# Without a display the game says so on one line of standard error and ends with code 1.
set -uo pipefail
game=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 10 "$game" 2>"$err" >/dev/null
status=$?
lines=$(wc -l <"$err")
if (( status != 1 || lines != 1 )); then
  echo "FAIL: exit code $status, $lines lines on standard error:" >&2
  cat "$err" >&2
  exit 1
fi
echo "PASS: $(cat "$err")"
