#!/usr/bin/env bash
# The Windows build of the real game under Wine on a laptop's small screen (1024 x 768) at 1.5x
# (Wine's LogPixels 144), under openbox with a panel along the bottom edge that leaves a work area
# too low for the window at 1.5x: the window opens at the largest scale step that fits the work
# area (with the frame openbox draws), wholly inside it; with a taller panel, at a smaller step
# still. Exit, at its place at that step, ends the game with code 0. The sizes are
# kolvain-layout's at each step.
#   wine_fit_test.sh WINE_RUN PREFIX GAME_EXE RES_DIR
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../../scripts/lib/wine.sh" "$@"
source "$wine_lib/workarea.sh"

ppi=144
stop_panel() {
  [[ -n $panel_pid ]] && kill "$panel_pid" 2>/dev/null
  stop_all
}
extra_cleanup=stop_panel

export XSERVER_SCREEN=1024x768
start_servers wm
set_dpi "$ppi"
start_panel
natural=$(layout_value "$ppi" scaleQuarters)
steps=()
for reserved in 64 200; do
  fail_context="panel of $reserved px"
  reserve "$reserved"
  run=$work/run-$reserved
  mkdir -p "$run"
  ln -s "$res" "$run/res"
  (cd "$run" && exec "$wine_run" "$prefix" "$exe" 2>"$work/stderr") &
  game_pid=$!
  win=$(wait_window "$window_title") || fail "no window titled $window_title"
  step=$(fitted_step "$ppi")
  (( step < natural )) || fail "the window is at step $step, its desktop's own, on a work area too small for it"
  [[ ${#steps[@]} -eq 0 ]] || (( step < steps[0] )) || fail "the window is at step $step with the taller panel too"
  steps+=("$step")
  echo "panel of $reserved px, work area $(work_area): step $step, $(client_size "$win")"
  # shellcheck disable=SC2046
  xdotool mousemove --window "$win" $(button "$ppi:$step" 2) click 1
  game_ended 10 || fail "Exit at its place at step $step did not end the game"
  (( exit_status == 0 )) || fail "exit code $exit_status after Exit"
  # Wine reads the work area as its server starts: the next run starts a new one.
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -w
done
echo "PASS: scale steps ${steps[*]} on a 1024x768 screen at 1.5x under Wine"
