#!/usr/bin/env bash
# The real game on X screens of depth 24, 16, 30 and 8, and of depth 24 on a server that
# shares no memory with its clients (as one across a network): the picture is drawn and nothing is said
# on standard error; made larger from outside (a window manager's full screen or maximise),
# the window shows the picture centred on black, and a click on Exit there still ends the game.
#   depth_test.sh GAME [RES_DIR]
# Pixels are read from screenshots of the window itself, so the depth-8 screen shows them
# through the window's own colour map.
set -euo pipefail
game=$(realpath "$1")
res=${2:-}
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/lib/xserver.sh"
source "$here/../../scripts/lib/game.sh"
source "$here/../../scripts/lib/screen.sh"  # the window's size and the buttons' places

# The left group box's blue: its place and size in the picture, as "LEFT TOP WIDTH HEIGHT". The
# box is as wide as the paint box is far from the left and as high as the window, less the two
# lines of its frame's bottom edge.
panel="0 0 $(layout_value 96 paintBox x) $((window_height - 2))"
big_w=1000  # the size forced on the window
big_h=700

# Screenshots of the window until the blue panel is at $1 ("LEFT TOP WIDTH HEIGHT"), for up
# to 5 s; prints picture.py's last answer about it (further arguments go to picture.py).
shoot() {
  local expected=$1 found
  shift
  for _ in $(seq 25); do
    import -window "$win" -depth 8 "$work/shot.ppm"
    found=$(python3 "$here/picture.py" "$work/shot.ppm" "$@")
    [[ "$found" == "$expected "* ]] && { echo "$found"; return 0; }
    sleep 0.2
  done
  echo "$found"
  return 1
}

export SDL_AUDIODRIVER=dummy
cd "$work"
[[ -n "$res" && -d "$res" ]] && ln -s "$res" res

depth8="depth 8"
for depth in 24 16 30 8 "24 -extension MIT-SHM"; do
  read -ra screen <<<"$depth"
  start_xserver "${screen[@]}"
  "$game" 2>"$work/stderr" &
  game_pid=$!
  if [[ $depth == 8 ]] && sdl3_beneath "$game"; then
    # SDL3 opens no display of palette colours at all: the game says so on one line and ends.
    game_ended 10 || fail "depth 8 under SDL3: the game runs on"
    (( exit_status == 1 && $(wc -l <"$work/stderr") == 1 )) && grep -q 'cannot open a display' "$work/stderr" ||
      { cat "$work/stderr" >&2; fail "depth 8 under SDL3: exit code $exit_status"; }
    depth8="depth 8 refused as SDL3 refuses it ($(cat "$work/stderr"))"
    stop_xserver
    continue
  fi
  win=
  for _ in $(seq 100); do
    win=$(window_named "$window_title") || true
    [[ -n "$win" ]] && break
    kill -0 "$game_pid" 2>/dev/null || { cat "$work/stderr" >&2; fail "depth $depth: the game ended"; }
    sleep 0.1
  done
  [[ -n "$win" ]] || fail "depth $depth: no window titled $window_title"

  found=$(shoot "$panel") || fail "depth $depth: blue panel at $found, expected $panel in the window"
  read -r _ _ _ _ count <<<"$found"
  (( count > 100000 )) || fail "depth $depth: only $count blue pixels in the panel"

  xdotool windowsize "$win" "$big_w" "$big_h"
  left=$(( (big_w - window_width) / 2 ))
  top=$(( (big_h - window_height) / 2 ))
  found=$(shoot "$left $top ${panel#* * }" "$left" "$top" "$window_width" "$window_height") ||
    fail "depth $depth: in a ${big_w}x$big_h window the panel is at $found, expected $left $top"
  read -r _ _ _ _ _ lit <<<"$found"
  (( lit == 0 )) || fail "depth $depth: $lit pixels around the centred picture are not black"

  kill -0 "$game_pid" 2>/dev/null || fail "depth $depth: the game ended by itself"
  [[ -s "$work/stderr" ]] && { cat "$work/stderr" >&2; fail "depth $depth: the game wrote to standard error"; }

  xdotool mousemove --window "$win" $(( left + exit_button[0] )) $(( top + exit_button[1] )) click 1
  game_ended 5 || fail "depth $depth: a click on Exit in the centred picture did not end the game"
  (( exit_status == 0 )) || { cat "$work/stderr" >&2; fail "depth $depth: exit code $exit_status after Exit"; }
  stop_xserver
done
echo "PASS: the picture on X screens of depth 24, 16, 30 and 8, with and without shared memory, and centred on black in a larger window; $depth8"
