# A panel that reserves the screen's bottom edge, as desktops' panels do, and the main window
# fitted to the work area that leaves: sourced after xserver.sh, game.sh and screen.sh, with a
# window manager running (it makes the work area of the panels' reservations).
#   start_panel             an xterm that stands for the panel (panel_pid, panel)
#   reserve N               the panel reserves the bottom N pixels; waits until the work area says so
#   work_area               the work area "X Y WIDTH HEIGHT"
#   fitted_step PPI [OTHER] the scale step of the main window ($win) on a desktop of PPI pixels
#                           per inch, once it holds still at one (other than OTHER when given),
#                           after checking that it lies inside the work area, frame and all, and
#                           that the next step up would not; the sizes are kolvain-layout's

panel_pid=
panel=

start_panel() {
  xterm -geometry 20x2+0+0 -title panel >/dev/null 2>&1 &
  panel_pid=$!
  for _ in $(seq 50); do
    panel=$(xdotool search --name '^panel$' 2>/dev/null | head -n1) && [[ -n $panel ]] && return 0
    sleep 0.1
  done
  fail "the panel did not come up"
}

work_area() {
  xprop -root -notype _NET_WORKAREA | sed -n 's/^[^=]*= //p' | tr -d ',' | cut -d' ' -f1-4
}

reserve() {
  local screen_height
  screen_height=$(xwininfo -root | awk '/Height:/ { print $2 }')
  xprop -id "$panel" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL "0, 0, 0, $1, 0, 0, 0, 0, 0, 0, 0, 65535"
  xprop -id "$panel" -f _NET_WM_STRUT 32c -set _NET_WM_STRUT "0, 0, 0, $1"
  for _ in $(seq 50); do
    [[ $(work_area | cut -d' ' -f4) == $((screen_height - $1)) ]] && return 0
    sleep 0.1
  done
  fail "the work area is $(work_area), not $screen_height - $1 pixels high"
}

fitted_step() {
  local ppi=$1 step= size= last= x y width height left right top bottom work next
  for _ in $(seq 80); do
    size=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                      /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    if [[ $size == "$last" ]]; then
      read -r x y width height <<<"$size"
      for step in $(seq 4 16); do
        [[ "$width $height" == "$(layout_value "$ppi:$step" client width) $(layout_value "$ppi:$step" client height)" ]] &&
          break
        step=
      done
      [[ -n $step && $step != "${2:-}" ]] && break
    fi
    last=$size
    sleep 0.25
  done
  [[ -n $step && $step != "${2:-}" ]] || fail "the window is ${width}x$height, no new step's size, on a work area of $(work_area)"
  read -r left right top bottom < <(xprop -id "$win" -notype _NET_FRAME_EXTENTS | sed -n 's/^[^=]*= //p' | tr -d ',')
  read -r -a work <<<"$(work_area)"
  (( x - left >= work[0] && y - top >= work[1] && x + width + right <= work[0] + work[2] &&
     y + height + bottom <= work[1] + work[3] )) ||
    fail "the window ($width x $height at $x,$y, frame $left $right $top $bottom) is not inside the work area ${work[*]}"
  if (( step < $(layout_value "$ppi" scaleQuarters) )); then
    next=$((step + 1))
    (( $(layout_value "$ppi:$next" client width) + left + right > work[2] ||
       $(layout_value "$ppi:$next" client height) + top + bottom > work[3] )) ||
      fail "step $next would fit the work area ${work[*]} too, the window is at $step"
  fi
  echo "$step"
}
