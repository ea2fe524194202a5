#!/usr/bin/env bash
# The real game under a virtual X server: the window, Start, the arrow keys and Exit.
#   window_test.sh GAME [RES_DIR]
# Pixels are read from screenshots; the playfield's coloured cells are the falling piece.
set -euo pipefail
game=$(realpath "$1")
res=${2:-}
here=$(dirname "$(realpath "$0")")
source "$here/xserver.sh"
source "$here/game.sh"
source "$here/screen.sh"


# Piece cells as "row,col" lines, from a screenshot of the main window.
piece_cells() {
  local shot=$work/shot-$1.ppm
  import -window "$win" -depth 8 "$shot"
  python3 "$here/cells.py" "$shot"
}

start_xserver
export SDL_AUDIODRIVER=dummy
cd "$work"
[[ -n "$res" && -d "$res" ]] && ln -s "$res" res
"$game" 2>"$work/stderr" &
game_pid=$!

# Without the soundtrack the intro fails first, in a box of its own before the window.
win=
for _ in $(seq 100); do
  if win=$(window_named KOLVAIN); then break; fi
  if box=$(window_named "$(basename "$game")"); then
    xdotool mousemove --window "$box" 5 5 key Return
  fi
  sleep 0.1
done
[[ -n "$win" ]] || fail "no window titled KOLVAIN"
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/ *Geometry: //p')
[[ "$geometry" == "${window_width}x$window_height" ]] || fail "window is $geometry, not ${window_width}x$window_height"

# A box that a missing soundtrack raises answers to Return; without one, Return is a key the game ignores.
click() {
  xdotool mousemove --window "$win" "$1" "$2" click 1
  sleep 0.3
  xdotool key Return
  sleep 0.1
}

start_cells=$(piece_cells start)
[[ "$start_cells" == $'1,4\n1,5\n2,3\n2,4' ]] || fail "first piece is not the S at its entry: $start_cells"

click "${start_button[@]}"
sleep 1.5
falling=$(piece_cells falling)
top_row=$(head -n1 <<<"$falling" | cut -d, -f1)
(( top_row >= 2 )) || fail "the piece did not fall after Start: $falling"

click "${pause_button[@]}"  # gravity stops, the keys still steer
before=$(piece_cells paused)
xdotool key Left
sleep 0.3
after=$(piece_cells left)
expected=$(awk -F, '{print $1 "," $2 - 1}' <<<"$before")
[[ "$after" == "$expected" ]] || fail "Left moved $before to $after, expected $expected"
xdotool key Up
sleep 0.3
rotated=$(piece_cells up)
[[ "$rotated" != "$after" && $(wc -l <<<"$rotated") -eq 4 ]] || fail "Up did not turn the piece: $rotated"

xdotool mousemove --window "$win" "${exit_button[@]}" click 1
game_ended 5 || fail "the game is still running after Exit"
(( exit_status == 0 )) || { cat "$work/stderr" >&2; fail "exit code $exit_status after Exit"; }
echo "PASS: window, Start, arrow keys and Exit"
