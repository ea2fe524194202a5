#!/usr/bin/env bash
# The game among the desktop's things: its icon and class, the desktop's scales, the keypad's
# arrows, a message box as a window of its own, and the window or the display taken away.
#   desktop_test.sh GAME RES_DIR
# Each part runs in a process of its own on a virtual X server of its own; every part runs, and
# the test fails when one of them does.
set -euo pipefail
game=$(realpath "$1")
res=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/lib/parts.sh"
entry=$here/../../data/org.kolvain.Kolvain.desktop
parts=(identity killed box scale display_lost)

if [[ $# -eq 2 ]]; then
  runs=("${parts[@]}")
  run_parts "$game" "$res"
fi
part=$3

source "$here/../../scripts/lib/xserver.sh"
source "$here/../../scripts/lib/game.sh"
source "$here/../../scripts/lib/screen.sh"
fail_context=$part

# Waits up to $1 seconds for the game to end and sets status to its exit code.
wait_exit() {
  game_ended "$1" || fail "the game is still running after $1 s"
  status=$exit_status
}

# Waits for the game to end after its window was WHAT from outside: code 0, nothing said.
ends_quietly() {
  wait_exit 5
  (( status == 0 )) || fail "exit code $status after the window was $1: $(cat "$work/stderr")"
  [[ ! -s "$work/stderr" ]] || fail "output after the window was $1: $(cat "$work/stderr")"
}

# The window's class as task bars match it to the desktop entry, its icon, and the keypad's
# Left with Num Lock off; then the window destroyed by another client ends the game as Exit would.
part_identity() {
  start_game "$res"
  wait_main_window
  local class startup
  class=$(xprop -id "$win" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\1 \2/p')
  startup=$(sed -n 's/^StartupWMClass=//p' "$entry")
  [[ -n "$startup" && "$startup" == "$(basename "$entry" .desktop)" ]] \
    || fail "the desktop entry's StartupWMClass '$startup' is not its own name"
  [[ "$class" == "$startup $startup" ]] || fail "WM_CLASS is '$class', not the desktop entry's $startup"

  # 64x64 opaque pixels, the first one the icon's night sky (0x301810 as the game stores it).
  local icon
  icon=$(xprop -id "$win" -notype 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //' | tr -d ' ' | tr ',' '\n')
  [[ "$(head -n3 <<<"$icon" | tr '\n' ' ')" == "64 64 $((0xFF101830)) " ]] \
    || fail "_NET_WM_ICON does not start with 64x64 and the sky: $(head -n3 <<<"$icon" | tr '\n' ' ')"
  (( $(wc -l <<<"$icon") == 2 + 64 * 64 )) || fail "_NET_WM_ICON holds $(wc -l <<<"$icon") numbers"
  (( $(tail -n +3 <<<"$icon" | sort -u | wc -l) >= 6 )) || fail "_NET_WM_ICON is not a picture"
  tail -n +3 <<<"$icon" | awk '$1 < 4278190080 { bad = 1 } END { exit bad }' || fail "_NET_WM_ICON is not opaque"

  xset q | grep -q 'Num Lock: *off' || fail "Num Lock is on in the virtual server"
  click "$win" "${start_button[@]}"
  click "$win" "${pause_button[@]}"
  left_moves_one_column KP_Left

  xdotool windowclose "$win"
  ends_quietly destroyed
}

# The window's client killed (xkill): the game ends quietly with 0, as closed from outside.
part_killed() {
  start_game "$res"
  wait_main_window
  xdotool windowkill "$win"
  ends_quietly killed
}

# Without the soundtrack Start raises a box: a top-level window of its own beside the main one,
# belonging to it, with the same icon.
part_box() {
  start_game ""
  wait_main_window
  click "$win" "${start_button[@]}"
  local box=
  for _ in $(seq 50); do
    box=$(window_named "$(basename "$game")") && break
    sleep 0.1
  done
  [[ -n "$box" ]] || fail "no box after Start without the soundtrack"
  [[ "$box" != "$win" ]] || fail "the box is the main window"
  local shown
  shown=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort -u)
  grep -qx "$win" <<<"$shown" && grep -qx "$box" <<<"$shown" || fail "not both windows are visible: $shown"
  local root id
  root=$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
  for id in "$win" "$box"; do
    xwininfo -id "$id" -tree | grep -q "Parent window id: $root" || fail "window $id is not a top-level window"
  done
  xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "window id # $(printf '0x%x' "$win")\$" \
    || fail "the box does not belong to the main window: $(xprop -id "$box" WM_TRANSIENT_FOR)"
  xprop -id "$box" -notype 32c _NET_WM_ICON | grep -q '^_NET_WM_ICON = 64, 64, ' || fail "the box has no icon"
}

# The desktop's scales as Xft.dpi gives them (1.25x, 1.5x, 1.75x, 2x): the window that much
# larger, clicks on the scaled buttons landing, and the board enlarged with it, its bottom row at
# the bottom of the playfield. At 2x every pixel of the board is a 2 x 2 block. The screen is
# large enough for the window at 2x (1314 pixels wide), which a smaller one would fit at a
# smaller step (window_manager_test.sh's fit part).
part_scale() {
  local dpi width height cells expected
  local bottom_row=$(( $(layout_value 96 board rows) - 1 ))
  for dpi in 120 144 168 192; do
    expected="$(layout_value "$dpi" client width) $(layout_value "$dpi" client height)"
    echo "Xft.dpi: $dpi" | xrdb -merge
    start_game "$res"
    wait_main_window
    read -r width height < <(xdotool getwindowgeometry "$win" | sed -n 's/ *Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
    [[ "$width $height" == "$expected" ]] || fail "window is ${width}x$height at Xft.dpi $dpi, not ${expected/ /x}"
    # shellcheck disable=SC2046
    click "$win" $(button "$dpi" 0)
    # shellcheck disable=SC2046
    click "$win" $(button "$dpi" 1)
    xdotool key --delay 30 --repeat 25 Down
    sleep 0.3
    cells=$(piece_cells "bottom-$dpi" "$dpi")
    [[ $(wc -l <<<"$cells") -eq 4 && $(cut -d, -f1 <<<"$cells" | sort -n | tail -n1) -eq $bottom_row ]] \
      || fail "the piece pushed down is not in the board's bottom row at Xft.dpi $dpi: $cells"
    if (( dpi == 192 )); then
      import -window "$win" -depth 8 "$work/whole.ppm"
      python3 "$here/blocks.py" "$work/whole.ppm" 2 \
        || fail "the playfield at 2x is not made of 2 x 2 blocks"
    fi
    kill "$game_pid"
    game_ended 5 || fail "the game at Xft.dpi $dpi did not end when told to"
  done
}

# The X server gone under the game: one line on standard error, exit code 1, at once.
part_display_lost() {
  start_game "$res"
  wait_main_window
  kill -KILL "$xserver_pid"
  wait "$xserver_pid" 2>/dev/null || true
  xserver_pid=
  wait_exit 5
  (( status == 1 )) || fail "exit code $status after the display was lost"
  [[ $(wc -l <"$work/stderr") -eq 1 ]] && grep -q 'lost the connection to the display' "$work/stderr" \
    || fail "standard error after the display was lost: $(cat "$work/stderr")"
}

[[ $part == scale ]] && export XSERVER_SCREEN=1600x1200
start_xserver
export SDL_AUDIODRIVER=dummy
"part_$part"
echo "PASS ($part)"
