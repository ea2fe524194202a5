# What the tests of the real game share: sourced after xserver.sh, it makes a scratch folder,
# cleans up the game, the X server (and whatever extra_cleanup names) on exit, finds windows
# (main_window.sh), reads the falling piece (with tests/e2e/cells.py, and screen.sh's layout on a
# scaled desktop) and clicks.

game_lib=$(dirname "${BASH_SOURCE[0]}")
source "$game_lib/common.sh"  # fail, which names $fail_context, the part that failed, when set
source "$game_lib/main_window.sh"
cells_py=$(realpath "$game_lib/../../tests/e2e/cells.py")

work=$(mktemp -d)
game_pid=
extra_cleanup=:  # a test's own clean-up, run before the X server stops

cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  $extra_cleanup
  stop_xserver
  rm -rf "$work"
}
trap cleanup EXIT

# Piece cells as "row,col" lines from a screenshot of the main window ($win); on a desktop of
# another scale (PPI pixels per inch, 96 unless given) where the window is laid out larger, the
# picture is sampled down to the normal size first: piece_cells NAME [PPI]
piece_cells() {
  local shot=$work/shot-$1.ppm ppi=${2:-96}
  import -window "$win" -depth 8 "$shot"
  [[ $(layout_value "$ppi" client width) == "$window_width" ]] ||
    convert "$shot" -sample "${window_width}x${window_height}!" "$shot"
  python3 "$cells_py" "$shot"
}

# Clicks a point of a window and lets the game take it: click WINDOW X Y
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}

# Presses KEY (Left, KP_Left) with the game paused and fails unless the piece went one column
# left; sets before and after, the piece's cells. SECONDS (0.3 unless given) is how long the
# game has to draw the move: left_moves_one_column KEY [SECONDS]
left_moves_one_column() {
  local expected
  before=$(piece_cells paused)
  xdotool key "$1"
  sleep "${2:-0.3}"
  after=$(piece_cells left)
  expected=$(awk -F, '{print $1 "," $2 - 1}' <<<"$before")
  [[ -n "$before" && "$after" == "$expected" ]] \
    || fail "$1 moved $before to $after, expected $expected (focus on $(xdotool getwindowfocus), game $win)"
}

# Waits up to $1 s for the game to end and sets exit_status to its exit code;
# false while it still runs.
game_ended() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && return 1
  exit_status=0
  wait "$game_pid" || exit_status=$?
  game_pid=
}

# True when SDL2's API is served by SDL3 beneath it (sdl2-compat) for the program $1.
sdl3_beneath() {
  local library
  library=$(ldd "$1" | awk '/libSDL2-2\.0\.so/ { print $3; exit }')
  [[ -n $library ]] && grep -qa 'libSDL3' "$library"
}
