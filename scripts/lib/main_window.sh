# Starting the real game and finding its main window: sourced after xserver.sh (game.sh sources
# it). A message box is titled as the main window too; main_window_size ("WxH"), when set, tells the main
# window by its size as well.

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/screen.sh"  # window_title
main_window_size=${main_window_size:-}
main_window_log=${main_window_log:-}  # the game's standard error, shown when no window comes
game_pid=${game_pid:-}

# The window whose title is exactly $1 (window titles are matched without case by xdotool).
window_named() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [[ "$(xdotool getwindowname "$id")" == "$1" ]] && { echo "$id"; return 0; }
  done
  return 1
}

# The main window: titled $window_title, and of main_window_size when that is set.
main_window() {
  local id
  [[ -n $main_window_size ]] || { window_named "$window_title"; return; }
  for id in $(xdotool search --name "^$window_title\$" 2>/dev/null); do
    if [[ $(xwininfo -id "$id" 2>/dev/null | sed -n 's/.*-geometry \([0-9]*x[0-9]*\).*/\1/p') \
          == "$main_window_size" ]]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# Starts the game ($game) in a folder of its own, with the soundtrack when given one: start_game [RES]
start_game() {
  mkdir -p "$work/run"
  [[ -n "${1:-}" ]] && ln -sfn "$1" "$work/run/res"
  (cd "$work/run" && exec "$game" 2>"$work/stderr") &
  game_pid=$!
  main_window_log=$work/stderr
}

# Sets win to the main window once it is up, waiting up to $1 tenths of a second (100 by
# default) while the game ($game_pid, when set) runs; a box that comes first, titled as the
# program $game when that is set, is answered with Return once it holds the keyboard. A box the
# window manager left without the keyboard (xfwm4 does so at times under load, its own window
# keeping the focus) is clicked first, away from its button, as a player would.
wait_main_window() {
  local id box
  win=
  for _ in $(seq "${1:-100}"); do
    # A moment more for a window manager to frame and focus it.
    if win=$(main_window); then sleep 0.3; return 0; fi
    if [[ -n ${game:-} ]] && box=$(window_named "$(basename "$game")"); then
      if [[ $(xdotool getwindowfocus 2>/dev/null) == "$box" ]]; then
        xdotool mousemove --window "$box" 5 5 key Return
      else
        xdotool mousemove --window "$box" 5 5 click 1
      fi
    fi
    [[ -z $game_pid ]] || kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  win=
  [[ -n $main_window_log && -s $main_window_log ]] && cat "$main_window_log" >&2
  # xdotool matches titles without case: the program's boxes ("kolvain") are listed too.
  for id in $(xdotool search --name "^$window_title\$" 2>/dev/null || true); do
    echo "a window titled '$(xdotool getwindowname "$id")': $(xwininfo -id "$id" | sed -n 's/.*-geometry //p')" >&2
  done
  echo "the keyboard's focus: $(xdotool getwindowfocus 2>/dev/null || echo none)" >&2
  fail "no window titled $window_title${main_window_size:+ of ${main_window_size}}"
}
