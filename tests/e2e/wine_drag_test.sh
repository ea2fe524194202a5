#!/usr/bin/env bash
# The Windows build of the real game under Wine, its window dragged by its title bar with the
# mouse: in Wine's own desktop (explorer /desktop) Wine draws the frame and runs the system's move
# loop, as Windows does, rather than leaving the move to an X window manager. While the button is
# held, the pointer still and the window moved, the game goes on: the piece falls (the gravity
# timer) and the picture changes (the stars). After the drop the window stays where it was put and
# Exit still ends the game.
#   wine_drag_test.sh WINE_RUN PREFIX GAME_EXE RES_DIR
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../../scripts/lib/wine.sh" "$@"

# The window's place on the X screen, frame included: "X Y".
place() {
  xwininfo -id "$win" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { print x, $4 }'
}

# The client area, cut out of the screen below the frame, as NAME.ppm; prints its piece's cells.
client_cells() {
  local x y
  read -r x y < <(place)
  import -window root -crop "${window_width}x${window_height}+$((x + border))+$((y + top))" -depth 8 "$work/$1.ppm"
  python3 "$cells_py" "$work/$1.ppm"
}

start_servers
set_dpi 96  # the window at its normal size, where screen.sh has the buttons

run=$work/run
mkdir -p "$run"
ln -s "$res" "$run/res"
screen=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
# Wine's drive Z: is the Unix root. Wine's programs write to a file of their own: one of the
# prefix's that outlived the test would otherwise hold the test's output open.
(cd "$run" && exec "$wine_run" "$prefix" explorer "/desktop=kolvain,$screen" "Z:${exe//\//\\}" \
   >"$work/wine.out" 2>&1) &
game_pid=$!
win=$(wait_window "$window_title") || fail "no window titled $window_title"
# Wine draws the frame inside the X window: equal borders, the caption above.
read -r width height < <(client_size "$win" | tr x ' ')
border=$(( (width - window_width) / 2 ))
top=$(( height - window_height - border ))
(( border >= 0 && top > border )) || fail "a window of ${width}x$height has no frame around $window_width x $window_height"

read -r x0 y0 < <(place)
xdotool mousemove $((x0 + border + start_button[0])) $((y0 + top + start_button[1])) click 1
sleep 1

# Press on the caption, move in steps, then hold still with the button down.
xdotool mousemove $((x0 + width / 2)) $((y0 + top / 2)) mousedown 1
for _ in $(seq 10); do xdotool mousemove_relative -- 4 3; sleep 0.1; done
sleep 0.5
read -r x1 y1 < <(place)
(( x1 == x0 + 40 && y1 == y0 + 30 )) || { xdotool mouseup 1; fail "the window went from $x0 $y0 to $x1 $y1, not by 40 30"; }
before=$(client_cells held-a)
sleep 2
after=$(client_cells held-b)
xdotool mouseup 1
[[ -n $before && $(tail -n1 <<<"$after" | cut -d, -f1) -gt $(tail -n1 <<<"$before" | cut -d, -f1) ]] ||
  fail "the piece did not fall while the window was held: $(tr '\n' ' ' <<<"$before")-> $(tr '\n' ' ' <<<"$after")"
python3 - "$work/held-a.ppm" "$work/held-b.ppm" <<'PY' || fail "the stars stood still while the window was held"
import sys
a, b = (open(name, "rb").read() for name in sys.argv[1:])
# Outside the board's top rows, where the piece is: the stars' part of the play field.
sys.exit(0 if a[-200000:] != b[-200000:] else 1)
PY
echo "held by its caption at $x1 $y1: the piece fell and the stars moved"

sleep 0.5
read -r x2 y2 < <(place)
[[ "$x2 $y2" == "$x1 $y1" ]] || fail "after the drop the window is at $x2 $y2, not $x1 $y1"
xdotool mousemove $((x2 + border + exit_button[0])) $((y2 + top + exit_button[1])) click 1
for _ in $(seq 100); do window_named "$window_title" >/dev/null || break; sleep 0.1; done
window_named "$window_title" >/dev/null && fail "Exit did not end the game"
# Wine's desktop goes with the last program in it.
game_ended 20 || fail "Wine's desktop still runs after the game ended"
echo "PASS"
