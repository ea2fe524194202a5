#!/usr/bin/env bash
# The game under a real window manager: the keyboard after another window came and went, the
# title bar's buttons, message boxes as modal dialogs answered by the first click, the main
# window closed while a box is up, minimising with the timers going on, and the window fitted to
# a small screen at 1.5x whose panel grows and goes.
#   window_manager_test.sh GAME RES_DIR [PART [MANAGER]]
# Every part runs under openbox and under xfwm4, which hands the focus over differently and
# minimises windows on their own. Each part runs in a process of its own on a virtual X server
# of its own; every part runs, and the test fails when one of them does.
set -euo pipefail
game=$(realpath "$1")
res=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/lib/parts.sh"
parts=(focus buttons box close_under_box minimised fit)

if [[ $# -eq 2 ]]; then
  runs=()
  for manager in openbox xfwm4; do
    for part in "${parts[@]}"; do runs+=("$part $manager"); done
  done
  run_parts "$game" "$res"
fi
part=$3
manager=${4:-openbox}

source "$here/../../scripts/lib/xserver.sh"
source "$here/../../scripts/lib/game.sh"
source "$here/../../scripts/lib/screen.sh"
source "$here/../../scripts/lib/workarea.sh"
fail_context="$part under $manager"

manager_pid=
other_pid=
stop_others() {
  [[ -n "$other_pid" ]] && kill "$other_pid" 2>/dev/null || true
  # The manager with everything it started (xfwm4's bus and the settings daemon it activates).
  [[ -n "$manager_pid" ]] && kill -- -"$manager_pid" 2>/dev/null || true
  [[ -n "$manager_pid" ]] && wait "$manager_pid" 2>/dev/null || true
}
extra_cleanup=stop_others

# Starts the manager and waits until it has taken the screen.
start_manager() {
  # In a process group of its own, so that nothing it starts outlives the test.
  case $manager in
    openbox) setsid openbox --sm-disable >"$work/manager.log" 2>&1 & ;;
    # xfwm4 reads its settings over D-Bus and has no session bus here otherwise; it needs no
    # accessibility bus.
    xfwm4) NO_AT_BRIDGE=1 setsid dbus-run-session -- xfwm4 --compositor=off --sm-client-disable \
             >"$work/manager.log" 2>&1 & ;;
    *) fail "unknown window manager $manager" ;;
  esac
  manager_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { sleep 0.3; return 0; }
    sleep 0.1
  done
  fail "the window manager did not start: $(cat "$work/manager.log")"
}

# Sets box to the game's message box once it is up.
wait_box() {
  box=
  for _ in $(seq 50); do
    box=$(window_named "$(basename "$game")") && { sleep 0.3; return 0; }
    sleep 0.1
  done
  fail "no box came up"
}

viewable() {
  xwininfo -id "$1" | grep -q 'Map State: IsViewable'
}

# Atom names in a window's atom-list property, one a line: atoms WINDOW PROPERTY
atoms() {
  xprop -id "$1" "$2" | sed -n 's/^[^=]*= //p' | tr -d ' ' | tr ',' '\n'
}

# The box raised by Start without the soundtrack, over the main window.
start_with_a_box() {
  start_game ""
  wait_main_window
  click "$win" "${start_button[@]}"
  wait_box
}

# Another program's window opened and closed: the game holds the keyboard focus again, and
# after Start is clicked the arrows reach it.
part_focus() {
  start_game "$res"
  wait_main_window
  xterm -geometry 40x10+20+20 >/dev/null 2>&1 &
  other_pid=$!
  local other=
  for _ in $(seq 50); do
    other=$(xdotool search --onlyvisible --classname xterm 2>/dev/null | head -n1) && [[ -n "$other" ]] && break
    sleep 0.1
  done
  [[ -n "$other" ]] || fail "the other window did not come up"
  xdotool windowactivate --sync "$other" 2>/dev/null || click "$other" 5 5
  sleep 0.5
  kill "$other_pid"
  wait "$other_pid" 2>/dev/null || true
  other_pid=
  sleep 0.8
  [[ "$(xdotool getwindowfocus)" == "$win" ]] \
    || fail "the focus is on $(xdotool getwindowfocus), not the game $win, once the other window closed"
  click "$win" "${start_button[@]}"
  click "$win" "${pause_button[@]}"
  left_moves_one_column Left
  [[ "$(xdotool getwindowfocus)" == "$win" ]] || fail "the focus is on $(xdotool getwindowfocus), not the game $win"
}

# Minimise and close in the title bar, no maximise or resizing: asked for in the Motif hints
# (functions move, minimise, close; decorations border, title, minimise) and granted.
part_buttons() {
  start_game "$res"
  wait_main_window
  local motif actions
  motif=$(xprop -id "$win" _MOTIF_WM_HINTS | sed -n 's/^[^=]*= //p')
  [[ "$motif" == "0x3, 0x2c, 0x2a, 0x0, 0x0" ]] || fail "_MOTIF_WM_HINTS is '$motif'"
  actions=$(atoms "$win" _NET_WM_ALLOWED_ACTIONS)
  grep -qx _NET_WM_ACTION_MINIMIZE <<<"$actions" && grep -qx _NET_WM_ACTION_CLOSE <<<"$actions" \
    || fail "minimise and close are not allowed: $actions"
  ! grep -q -e MAXIMIZE -e RESIZE <<<"$actions" || fail "maximise or resizing is allowed: $(echo $actions)"
}

# The box is a modal dialog of the game window with no minimise or maximise of its own; it is
# minimised and restored with the game window; after a click on the game window, the first
# click on OK answers it.
part_box() {
  start_with_a_box
  [[ "$(atoms "$box" _NET_WM_WINDOW_TYPE)" == _NET_WM_WINDOW_TYPE_DIALOG ]] \
    || fail "the box's type is $(atoms "$box" _NET_WM_WINDOW_TYPE)"
  atoms "$box" _NET_WM_STATE | grep -qx _NET_WM_STATE_MODAL || fail "the box is not modal: $(atoms "$box" _NET_WM_STATE)"
  xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "window id # $(printf '0x%x' "$win")\$" \
    || fail "the box does not belong to the main window"
  # Title bar: move and close; border and title, no buttons beyond close.
  local motif actions
  motif=$(xprop -id "$box" _MOTIF_WM_HINTS | sed -n 's/^[^=]*= //p')
  [[ "$motif" == "0x3, 0x24, 0xa, 0x0, 0x0" ]] || fail "the box's _MOTIF_WM_HINTS is '$motif'"
  actions=$(atoms "$box" _NET_WM_ALLOWED_ACTIONS)
  grep -qx _NET_WM_ACTION_CLOSE <<<"$actions" || fail "the box cannot be closed: $(echo $actions)"
  ! grep -q -e MAXIMIZE -e RESIZE <<<"$actions" || fail "the box can be maximised or resized: $(echo $actions)"

  # Asked to minimise the box alone, a manager refuses or takes the game window with it: the
  # game is never left on screen without its box.
  xdotool windowminimize "$box"
  sleep 0.8
  viewable "$box" || ! viewable "$win" || fail "the box was minimised on its own, the game left on screen"
  wmctrl -i -a "$(printf '0x%x' "$win")"
  sleep 0.8
  xdotool windowminimize "$win"
  sleep 0.8
  ! viewable "$box" || fail "the box stayed on screen with the game window minimised"
  wmctrl -i -a "$(printf '0x%x' "$win")"
  sleep 0.8
  viewable "$win" && viewable "$box" || fail "the game window and the box did not come back together"

  click "$win" 300 200  # the playfield: the box keeps the game's input
  # Where the click left the focus on the game window, the click on the box must still count.
  xdotool windowfocus "$win"
  sleep 0.2
  local geometry width height
  geometry=$(xdotool getwindowgeometry "$box" | sed -n 's/ *Geometry: //p')
  width=${geometry%x*}
  height=${geometry#*x}
  # OK sits centred 15 px above the bottom, 29 px high, at the game's normal scale.
  click "$box" $((width / 2)) $((height - 15 - 14))
  sleep 0.3
  ! window_named "$(basename "$game")" >/dev/null || fail "the first click on OK did not answer the box"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended with the box"
}

# The game window's close button while a box is up ends the game as Exit does, box and all.
part_close_under_box() {
  start_with_a_box
  wmctrl -i -c "$(printf '0x%x' "$win")"
  game_ended 5 || fail "the game still runs after its window was closed under a box"
  (( exit_status == 0 )) || fail "exit code $exit_status: $(cat "$work/stderr")"
  [[ ! -s "$work/stderr" ]] || fail "output on standard error: $(cat "$work/stderr")"
}

# Minimised, the game goes on (gravity moves the piece); restored, the whole picture is back.
part_minimised() {
  start_game "$res"
  wait_main_window
  click "$win" "${start_button[@]}"
  local before after
  before=$(piece_cells before)  # all of it: a pipe into head may cut the reader off
  before=$(head -n1 <<<"$before" | cut -d, -f1)
  xdotool windowminimize --sync "$win"
  sleep 2.5
  ! viewable "$win" || fail "the window is still viewable minimised"
  wmctrl -i -a "$(printf '0x%x' "$win")"
  sleep 0.2
  viewable "$win" || fail "the window did not come back"
  after=$(piece_cells after)
  [[ $(wc -l <<<"$after") -eq 4 ]] || fail "the piece is not whole on screen after restoring: $after"
  (( $(head -n1 <<<"$after" | cut -d, -f1) >= before + 3 )) \
    || fail "gravity stopped while minimised: top row $before before, $after after"
}

# A laptop's screen, 768 pixels high, at 1.5x, with a panel along its bottom edge: the window at
# the largest scale step that fits the work area with the manager's frame around it, all of it
# inside, and the next step up too large; when the panel goes, grows and goes, the window
# follows it within a few seconds. The sizes are kolvain-layout's at each step.
fit_ppi=144
part_fit() {
  echo "Xft.dpi: $fit_ppi" | xrdb -merge
  start_panel
  other_pid=$panel_pid
  local natural steps=()
  natural=$(layout_value "$fit_ppi" scaleQuarters)
  reserve 64
  start_game "$res"
  wait_main_window
  steps+=("$(fitted_step "$fit_ppi")")
  (( steps[0] < natural )) || fail "the window is at step ${steps[0]}, its desktop's own, on a work area too small for it"
  reserve 0
  steps+=("$(fitted_step "$fit_ppi" "${steps[0]}")")
  (( steps[1] == natural )) || fail "without the panel the window is at step ${steps[1]}, not its desktop's $natural"
  reserve 200
  steps+=("$(fitted_step "$fit_ppi" "${steps[1]}")")
  (( steps[2] < steps[0] )) || fail "with the panel grown the window is at step ${steps[2]}"
  # shellcheck disable=SC2046
  click "$win" $(button "$fit_ppi:${steps[2]}" 2)
  game_ended 5 || fail "Exit at its place at step ${steps[2]} did not end the game"
  (( exit_status == 0 )) || fail "exit code $exit_status after Exit"
  echo "scale steps on a 1024x768 screen at 1.5x under $manager: ${steps[*]} (panel of 64, no, 200 px)"
}

[[ $part == fit ]] && export XSERVER_SCREEN=1024x768
start_xserver
export SDL_AUDIODRIVER=dummy
start_manager
"part_$part"
echo "PASS ($part under $manager)"
