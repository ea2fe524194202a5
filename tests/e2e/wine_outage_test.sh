#!/usr/bin/env bash
# The Windows build of the real game under Wine through a sound server of the test's own that goes
# away under it, as a headset or the audio service does: while the level's music plays the server
# is stopped for about 0.3 s, 2 s and 6 s (by TERM and by KILL) and started again. No box comes up,
# and the music's stream is on the server again within a few seconds of each return (the time
# from the return to the stream is printed). Pause and then Start, each pressed while the server
# is away, raise no box either: after the return the intro plays on, and then the level's track.
# Exit ends the game with code 0.
#   wine_outage_test.sh WINE_RUN PREFIX GAME_EXE RES_DIR
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../../scripts/lib/wine.sh" "$@"
# The game says on standard error what became of the device and the tracks.
export KOLVAIN_SOUND_TRACE=1
# The tracks as the game names them: the first level's and the intro.
level_track=".\\res\\$(layout_value 96 soundtrack levels | head -n1)"
intro_track="res\\$(layout_value 96 soundtrack intro)"

# Waits up to $1 s for the music's stream; prints how long it took, in ms.
music_within() {
  local start=$EPOCHREALTIME
  while :; do
    if (( $(music_streams || echo 0) >= 1 )); then
      awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d\n", (b - a) * 1000 }'
      return 0
    fi
    awk -v a="$start" -v b="$EPOCHREALTIME" -v l="$1" 'BEGIN { exit !(b - a > l) }' && return 1
    sleep 0.05
  done
}

# No box, and the game still runs.
no_box() {
  window_named kolvain >/dev/null && fail "a box came up $1"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended $1"
  return 0
}

losses() { grep -c '^kolvain: sound device lost' "$work/stderr" || true; }

# The last track the game opened again after a return (its lines end as Windows ends them), and how: "FILE playing" or "FILE stopped".
last_reopened() {
  tr -d '\r' <"$work/stderr" | sed -n 's/^kolvain: sound track \(.*\) open again at [0-9]* ms, \(.*\)$/\1 \2/p' | tail -n 1
}

# Stops the server the way $2 says for about $1 s, starts it again, and waits for the music's
# stream; sets back, the time from the return to the stream in ms. In this shell, not a
# subshell of its own: the server's process is this shell's.
outage() {
  local seconds=$1 signal=$2 lost
  lost=$(losses)
  stop_server "$signal"
  sleep "$seconds"
  no_box "while the server was away for $seconds s"
  start_server || fail "the server did not start again: $(tail -n 3 "$pulse/log")"
  back=$(music_within 8) || fail "no music stream within 8 s of the server's return after $seconds s away"
  (( $(losses) > lost )) || fail "the game did not see the device go for $seconds s"
  no_box "after the server's return from $seconds s away"
}

run="$work/run"
mkdir -p "$run"
cp -r "$res" "$run/res"
start_servers wm
set_dpi 96
(cd "$run" && exec "$wine_run" "$prefix" "$exe" 2>"$work/stderr") &
game_pid=$!
win=$(wait_window "$window_title") || fail "no window titled $window_title"
music_within 10 >/dev/null || fail "no stream for the intro"
xdotool mousemove --window "$win" "${start_button[@]}" click 1
sleep 1.5
music_within 5 >/dev/null || fail "no stream for the level's music"

for step in "0.3 TERM" "2 KILL" "6 TERM"; do
  read -r seconds signal <<<"$step"
  fail_context="away for $seconds s ($signal)"
  outage "$seconds" "$signal"
  echo "server away for $seconds s ($signal): music back $back ms after its return"
  [[ $(last_reopened) == "$level_track playing" ]] || fail "the game brought back $(last_reopened), not the level's track"
  sleep 2
done

# A button pressed while the server is away raises no box, and its track waits and plays once
# the server is back: pressed_in_outage WHAT SIGNAL BUTTON_X BUTTON_Y TRACK
pressed_in_outage() {
  local what=$1 signal=$2 x=$3 y=$4 track=$5
  fail_context="$what in an outage"
  stop_server "$signal"
  sleep 1.5
  xdotool mousemove --window "$win" "$x" "$y" click 1
  sleep 1
  no_box "at $what without a server"
  start_server || fail "the server did not start again"
  back=$(music_within 8) || fail "no music stream within 8 s of the return"
  [[ $(last_reopened) == "$track playing" ]] || fail "the game brought back $(last_reopened), not $track"
  no_box "after the return"
  echo "$what in an outage: $track back $back ms after the server's return"
}
pressed_in_outage Pause KILL "${pause_button[@]}" "$intro_track"
sleep 2
pressed_in_outage Start TERM "${start_button[@]}" "$level_track"

fail_context=
xdotool mousemove --window "$win" "${exit_button[@]}" click 1
game_ended 10 || fail "Exit did not end the game"
(( exit_status == 0 )) || fail "exit code $exit_status after Exit"
echo "PASS"
