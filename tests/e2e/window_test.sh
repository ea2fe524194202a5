#!/usr/bin/env bash
# The real game under a virtual X server: the window, Start, the arrow keys and Exit.
#   window_test.sh GAME [RES_DIR]
# Pixels are read from screenshots; the playfield's coloured cells are the falling piece.
set -euo pipefail
game=$(realpath "$1")
res=${2:-}
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/lib/xserver.sh"
source "$here/../../scripts/lib/game.sh"
source "$here/../../scripts/lib/screen.sh"

start_xserver
export SDL_AUDIODRIVER=dummy
cd "$work"
[[ -n "$res" && -d "$res" ]] && ln -s "$res" res
"$game" 2>"$work/stderr" &
game_pid=$!
main_window_log=$work/stderr

# Without the soundtrack the intro fails first, in a box of its own before the window.
wait_main_window
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/ *Geometry: //p')
[[ "$geometry" == "${window_width}x$window_height" ]] || fail "window is $geometry, not ${window_width}x$window_height"

# A box that a missing soundtrack raises answers to Return; without one, Return is a key the game ignores.
press() {
  click "$win" "$1" "$2"
  xdotool key Return
  sleep 0.1
}

start_cells=$(piece_cells start)
[[ "$start_cells" == $'1,4\n1,5\n2,3\n2,4' ]] || fail "first piece is not the S at its entry: $start_cells"

press "${start_button[@]}"
sleep 1.5
falling=$(piece_cells falling)
top_row=$(head -n1 <<<"$falling" | cut -d, -f1)
(( top_row >= 2 )) || fail "the piece did not fall after Start: $falling"

press "${pause_button[@]}"  # gravity stops, the keys still steer
left_moves_one_column Left
xdotool key Up
sleep 0.3
rotated=$(piece_cells up)
[[ "$rotated" != "$after" && $(wc -l <<<"$rotated") -eq 4 ]] || fail "Up did not turn the piece: $rotated"

xdotool mousemove --window "$win" "${exit_button[@]}" click 1
game_ended 5 || fail "the game is still running after Exit"
(( exit_status == 0 )) || { cat "$work/stderr" >&2; fail "exit code $exit_status after Exit"; }
echo "PASS: window, Start, arrow keys and Exit"
