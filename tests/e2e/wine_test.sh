#!/usr/bin/env bash
# The Windows build of the real game under Wine, on a private Xvfb under openbox, playing through
# a PulseAudio server of the test's own (one null sink):
#   - at 96 and at 144 pixels per inch (Wine's LogPixels) the window has the title and the
#     client size that kolvain-layout gives at that scale (657 x 464 and 987 x 696);
#   - started in a folder whose name is not ASCII, Start brings the level's music up as a
#     stream on the server, the arrow keys move the piece (seen in the window's pixels); at 96
#     ppi a player (rows.py) fills a row piece by piece, paused, reading the board off the
#     screen, and the removed row's sound (the soundtrack's row sound through PlaySoundW) comes
#     as a stream of its own beside the music's, then and not before; Exit ends the game with
#     code 0;
#   - with no res folder the first open fails, the box comes up before the window, and after
#     it the game goes on; Start's level track fails too, in a box over the window: openbox's
#     Alt+F4 closes that box and the game goes on, and on the window ends the game with code 0;
#   - with MP3s and a WAV that are none it neither freezes nor crashes.
#   wine_test.sh WINE_RUN PREFIX GAME_EXE RES_DIR
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/lib/wine.sh" "$@"

# Starts the game in a folder of its own: start_exe [RES]
# The folder's name is not ASCII, nor all in Wine's code page 1252: the game finds res\ there
# through wide calls, and PlaySoundW, which Wine opens its file with through narrow ones, through
# the UTF-8 code page the game's manifest asks for.
run="$work/Oyunlar/Kolvain Çıkış"
start_exe() {
  rm -rf "$run"
  mkdir -p "$run"
  [[ -n "${1:-}" ]] && cp -r "$1" "$run/res"
  (cd "$run" && exec "$wine_run" "$prefix" "$exe" 2>"$work/stderr") &
  game_pid=$!
}

start_servers wm

# Whether the game's window changes within a second (the stars move every 50 ms).
moving() {
  import -window "$win" "$work/a.ppm"
  sleep 1
  import -window "$win" "$work/b.ppm"
  ! cmp -s "$work/a.ppm" "$work/b.ppm"
}

# Presses Alt+F4, which openbox takes (its Close: WM_DELETE_WINDOW) for the window it has
# focused: once that is $1.
alt_f4() {
  for _ in $(seq 50); do
    [[ $(xdotool getwindowfocus) == "$1" ]] && break
    sleep 0.1
  done
  [[ $(xdotool getwindowfocus) == "$1" ]] || fail "$1 never had the focus for Alt+F4 (it is on $(xdotool getwindowfocus))"
  xdotool key alt+F4
}

# No soundtrack: the intro's open fails in the window's creation; the box says so first.
fail_context="no res"
set_dpi 96
start_exe
box=$(wait_window "$box_title") || fail "no box for the missing intro"
window_named "$window_title" >/dev/null && fail "the window came before the box"
xdotool mousemove --window "$box" 5 5 key Return
win=$(wait_window "$window_title") || fail "no window after the box"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the box"
xdotool mousemove --window "$win" "${start_button[@]}" click 1
box=$(wait_window "$box_title") || fail "no box for the missing level track"
alt_f4 "$box"
for _ in $(seq 50); do window_named "$box_title" >/dev/null || break; sleep 0.1; done
window_named "$box_title" >/dev/null && fail "Alt+F4 left the box up"
[[ $(window_named "$window_title") == "$win" ]] || fail "the window went with the box"
moving || fail "the window stands still after the box"
echo "no res: Alt+F4 closed the box, the game goes on"
alt_f4 "$win"
game_ended 10 || fail "Alt+F4 on the window did not end the game"
(( exit_status == 0 )) || fail "exit code $exit_status after Alt+F4"
echo "no res: Alt+F4 on the window ended the game"

# Broken files: an intro and a level track that are not MP3s, a row sound that is no WAV. Whether
# the open fails (a box) or plays nothing, the game must not freeze or crash: the stars move.
fail_context="broken files"
broken=$work/broken
mkdir -p "$broken"
head -c 300000 /dev/urandom > "$broken/$(layout_value 96 soundtrack intro)"
printf 'ID3\x04\x00\x00\x00\x00\x00\x10not a frame at all' > "$broken/$(layout_value 96 soundtrack levels 0)"
echo "not a wave" > "$broken/$(layout_value 96 soundtrack row)"
start_exe "$broken"
for _ in $(seq 300); do
  if win=$(window_named "$window_title"); then break; fi
  if box=$(window_named "$box_title"); then xdotool mousemove --window "$box" 5 5 key Return; fi
  sleep 0.1
done
[[ -n $win ]] || fail "no window"
sleep 1
xdotool mousemove --window "$win" "${start_button[@]}" click 1
sleep 2
box=$(window_named "$box_title") && xdotool mousemove --window "$box" 5 5 key Return
sleep 1
moving || fail "the window stands still"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
echo "broken files: the game goes on"
kill "$game_pid" 2>/dev/null
WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
game_ended 10 || fail "the game did not end when killed"

for dpi in 96 144; do
  fail_context="$dpi ppi"
  set_dpi "$dpi"
  expected=$(layout_value "$dpi" client width)x$(layout_value "$dpi" client height)
  start_exe "$res"
  win=$(wait_window "$window_title") || fail "no window titled $window_title"
  size=$(client_size "$win")
  [[ $size == "$expected" ]] || fail "client area $size, not $expected"
  echo "$dpi ppi: $window_title, $size"
  streams_within 10 1 || fail "no stream for the intro"
  if (( dpi == 96 )); then
    xdotool mousemove --window "$win" "${start_button[@]}" click 1
    sleep 1.5
    streams_within 5 1 || fail "no stream for the level's music"
    xdotool mousemove --window "$win" "${pause_button[@]}" click 1
    sleep 1
    left_moves_one_column Left 0.7  # Wine draws more slowly
    echo "Left moved the piece one column"
    xdotool key Right
    sleep 0.7
    [[ $(piece_cells right) == "$before" ]] || fail "Right did not move it back"
    python3 "$here/rows.py" "$win" "$res/$(layout_value 96 soundtrack row)" "${start_button[@]}" "${pause_button[@]}" ||
      fail "no row removed with its sound"
    xdotool mousemove --window "$win" "${exit_button[@]}" click 1
  else
    xdotool mousemove --window "$win" $(button "$dpi" 2) click 1
  fi
  game_ended 10 || fail "Exit did not end the game"
  (( exit_status == 0 )) || fail "exit code $exit_status after Exit"
done
echo "PASS"
