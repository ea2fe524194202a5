#!/usr/bin/env bash
# The real game on Wayland: a compositor (weston, on the test's own X server) shows its
# window. With the desktop shell and SDL_VIDEODRIVER=wayland the picture is drawn and Exit
# ends the game; with the kiosk shell, which makes every window fill the screen, and no
# SDL_VIDEODRIVER, the picture is centred on black and a click on Exit there still ends it; without OpenGL, the one way SDL draws on Wayland, the
# game says so on one line and ends with code 1. Standard error stays empty otherwise (no
# complaint of xkbcommon about the compose table).
#   wayland_test.sh GAME [RES_DIR]
set -euo pipefail
game=$(realpath "$1")
res=${2:-}
here=$(dirname "$(realpath "$0")")

# The test runs as a child of its own, once more when weston itself crashed under it: a
# fault of the compositor's (weston 16 has been seen to crash so), not of the game's. A
# second crash fails the test.
if [[ -z ${KOLVAIN_WESTON_CRASH:-} ]]; then
  crash=$(mktemp)
  trap 'rm -f "$crash"' EXIT
  for attempt in 1 2; do
    : >"$crash"
    KOLVAIN_WESTON_CRASH=$crash bash "$0" "$@" && exit 0
    status=$?
    [[ -s $crash ]] || exit "$status"
    echo "weston crashed under the test (attempt $attempt):" >&2
    cat "$crash" >&2
  done
  exit 1
fi
source "$here/../../scripts/lib/xserver.sh"
source "$here/../../scripts/lib/game.sh"
source "$here/../../scripts/lib/screen.sh"  # the window's size and the buttons' places

runtime=$(mktemp -d)  # the compositor's socket; mode 0700, as Wayland wants
weston_pid=
wayland_cleanup() {
  stop_weston
  rm -rf "$runtime"
}
extra_cleanup=wayland_cleanup

output_w=1000  # the compositor's screen, at the top left of the X server's
output_h=800
# The left group box's blue, at the picture's top left: the box is as wide as the paint box is far
# from the left and as high as the window, less the two lines of its frame's bottom edge.
blue_panel() {
  echo "$(layout_value "$1" paintBox x) $(( $(layout_value "$1" client height) - 2 ))"
}
panel_size=$(blue_panel 96)

# Puts the X pointer at the X screen's bottom right corner, outside the compositor's window, before
# weston starts. Weston's X back end places its pointer absolutely only when the X pointer enters
# its window; motion inside it is taken as relative to the last place it knew, so a pointer that
# was already inside when weston started (the X server puts it in the middle) lands somewhere
# else.
pointer_outside() {
  local width height
  read -r width height < <(xdotool getdisplaygeometry)
  xdotool mousemove $(( width - 1 )) $(( height - 1 ))
}

# Starts weston with a shell, and a scale for its output (1 unless given), and waits for its socket.
start_weston() {
  pointer_outside
  XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --use-pixman --no-config --idle-time=0 \
    --shell="$1-shell.so" --socket=kolvain-test --width=$output_w --height=$output_h --scale="${2:-1}" \
    >"$work/weston.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 100); do
    [[ -S "$runtime/kolvain-test" ]] && return 0
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/weston.log" >&2
  fail "weston did not start"
}

stop_weston() {
  if [[ -n "$weston_pid" ]]; then
    local status=0
    if kill -0 "$weston_pid" 2>/dev/null; then
      kill "$weston_pid" 2>/dev/null || true
      wait "$weston_pid" 2>/dev/null || true
    else
      # Gone before it was told to: killed by a signal of its own making, it crashed.
      wait "$weston_pid" 2>/dev/null || status=$?
      if (( status > 128 )); then
        { echo "weston ended by signal $((status - 128))"; tail -n 20 "$work/weston.log"; } >"$KOLVAIN_WESTON_CRASH"
      fi
    fi
    weston_pid=
  fi
}

# The game on Wayland alone: no X display to fall back to; arguments are more variables for
# it, such as SDL_VIDEODRIVER=wayland (without it the game finds Wayland itself). In the sanitizer build its leak
# check stays off here: the Wayland client stack leaks at exit (SDL's Wayland back end, Mesa's
# EGL, which SDL opens for every Wayland window, and the decorations' cairo plugin), much of it
# from libraries unloaded by then, so no suppression can name it; the game's own objects are
# the same as on X, where the other tests check them for leaks.
# The compositor draws with pixman and offers no GPU, as on a machine without one: Mesa is
# told so (LIBGL_ALWAYS_SOFTWARE), as it otherwise looks for a GPU device first and newer
# releases say on standard error what they did not find before they settle on software.
start_game() {
  env -u DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=kolvain-test LIBGL_ALWAYS_SOFTWARE=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@" "$game" 2>"$work/stderr" &
  game_pid=$!
}

# Screenshots of the whole X screen until the blue panel has its size, for up to 10 s;
# prints picture.py's last answer (further arguments go to picture.py).
shoot() {
  local found
  for _ in $(seq 50); do
    import -window root -depth 8 "$work/shot.ppm"
    found=$(python3 "$here/picture.py" "$work/shot.ppm" "$@")
    read -r _ _ w h _ <<<"$found"
    [[ "$w $h" == "$panel_size" ]] && { echo "$found"; return 0; }
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "$found"
  return 1
}

# The compositor's picture of a small square from (x, y) down and right, as a checksum.
square_at() {
  import -window root -crop "16x16+$1+$2" -depth 8 rgb:- 2>/dev/null | md5sum
}

# Moves the pointer to (x, y) of the X screen and clicks once the compositor has it there:
# weston draws its cursor where it puts the pointer, so the click waits for the cursor to show
# at the spot (for up to 5 s). A click sent with the motion can reach the compositor first and
# land elsewhere; one sent as soon as the cursor shows has crashed weston 16 now and then (about
# one run in ten), so the pointer rests a second first, as a player's would.
click_at() {
  local before
  before=$(square_at "$1" "$2")
  xdotool mousemove "$1" "$2"
  for _ in $(seq 50); do
    [[ $(square_at "$1" "$2") != "$before" ]] && break
    sleep 0.1
  done
  sleep 1
  xdotool click 1
}

# Clicks at (x, y) of the X screen, then the game must end with code 0 and nothing said.
exit_by_click() {
  click_at "$1" "$2"
  game_ended 5 || fail "$shell shell: a click on Exit did not end the game"
  (( exit_status == 0 )) || { cat "$work/stderr" >&2; fail "$shell shell: exit code $exit_status after Exit"; }
  [[ -s "$work/stderr" ]] && { cat "$work/stderr" >&2; fail "$shell shell: the game wrote to standard error"; }
  return 0
}

start_xserver
export SDL_AUDIODRIVER=dummy
cd "$work"
[[ -n "$res" && -d "$res" ]] && ln -s "$res" res

shell=desktop
start_weston desktop
start_game SDL_VIDEODRIVER=wayland
found=$(shoot) || { cat "$work/stderr" >&2; fail "desktop shell: no blue panel of $panel_size on screen: $found"; }
read -r left top _ _ count <<<"$found"
(( count > 100000 )) || fail "desktop shell: only $count blue pixels in the panel"
exit_by_click $(( left + exit_button[0] )) $(( top + exit_button[1] ))
stop_weston

shell=kiosk
start_weston kiosk
left=$(( (output_w - window_width) / 2 ))
top=$(( (output_h - window_height) / 2 ))
xdotool mousemove $(( left + 380 )) $(( top + 300 ))  # weston's own pointer, over the playfield
start_game
found=$(shoot "$left" "$top" "$window_width" "$window_height") ||
  { cat "$work/stderr" >&2; fail "kiosk shell: no blue panel of $panel_size on screen: $found"; }
read -r x y _ _ _ lit <<<"$found"
[[ "$x $y" == "$left $top" ]] || fail "kiosk shell: the panel is at $x $y, not centred at $left $top"
# Around the picture: black up to the screen's edges, the X screen's own black beyond them.
(( lit == 0 )) || fail "kiosk shell: $lit pixels around the centred picture are not black"
exit_by_click $(( left + exit_button[0] )) $(( top + exit_button[1] ))

# Mesa's OpenGL and OpenGL ES made too old for SDL's renderers.
shell=kiosk
start_game SDL_VIDEODRIVER=wayland MESA_GL_VERSION_OVERRIDE=0.9 MESA_GLES_VERSION_OVERRIDE=1.0
game_ended 10 || fail "without OpenGL the game runs on with no window to draw on"
lines=$(wc -l <"$work/stderr")
(( exit_status == 1 && lines == 1 )) ||
  { cat "$work/stderr" >&2; fail "without OpenGL: exit code $exit_status and $lines lines on standard error"; }
without_gl=$(cat "$work/stderr")
stop_weston
# A 2x output: SDL2 gives a window of the output's device pixels, so the picture is laid out
# twice as large and drawn at that size, its text sharp, not enlarged by the compositor (which
# would make every 2 x 2 block of the panel's text one colour). SDL3 beneath SDL2's API may
# leave the enlarging to the compositor: said, not failed.
stop_xserver
XSERVER_SCREEN=2048x1664 start_xserver  # room for a 2x output of 1000 x 800
shell=desktop-2x
start_weston desktop 2
panel_size=$(blue_panel 192)  # the panel laid out at 2x
read -r w h <<<"$(blue_panel 96)"
enlarged="$((2 * w)) $((2 * h))"  # the panel at 1x enlarged
start_game SDL_VIDEODRIVER=wayland
found=$(shoot) || [[ $(cut -d' ' -f3,4 <<<"$found") == "$enlarged" ]] ||
  { cat "$work/stderr" >&2; fail "2x output: no blue panel of $panel_size on screen: $found"; }
read -r left top _ _ _ <<<"$found"
if python3 -B - "$here" "$work/shot.ppm" "$left" "$top" "${panel_size%% *}" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import screenshot
shot = screenshot.read_ppm(sys.argv[2])
left, top, width = map(int, sys.argv[3:6])
# The labels' text, in the panel's top 300 rows.
sys.exit(0 if any(shot.at(x, y) != shot.at(x - (x - left) % 2, y - (y - top) % 2)
                  for y in range(top, top + 300) for x in range(left, left + width)) else 1)
PY
then
  density="device pixels"
elif sdl3_beneath "$game"; then
  density="logical pixels, enlarged by the compositor (SDL3 beneath SDL2's API)"
else
  fail "2x output: the picture is enlarged by the compositor, not drawn in device pixels"
fi
read -r x y <<<"$(button 192 2)"
exit_by_click $(( left + x )) $(( top + y ))
stop_weston

echo "PASS: the window on Wayland, at 2x in $density, centred on black in full screen; without OpenGL: $without_gl"
