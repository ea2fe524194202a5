# Starting the real game and finding its main window, for the tests that drive it under a
# window manager or on the desktop: sourced after xserver.sh, game.sh and screen.sh.

# Starts the game in a folder of its own, with the soundtrack when given one: start_game [RES]
start_game() {
  mkdir -p "$work/run"
  [[ -n "${1:-}" ]] && ln -sfn "$1" "$work/run/res"
  (cd "$work/run" && exec "$game" 2>"$work/stderr") &
  game_pid=$!
}

# Sets win to the main window once it is up; a box that comes first is answered with Return.
wait_main_window() {
  win=
  for _ in $(seq 100); do
    # A moment more for a window manager to frame and focus it.
    if win=$(window_named KOLVAIN); then sleep 0.3; return 0; fi
    if box=$(window_named "$(basename "$game")"); then
      xdotool mousemove --window "$box" 5 5 key Return
    fi
    sleep 0.1
  done
  fail "no window titled KOLVAIN"
}
