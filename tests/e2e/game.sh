# What the tests of the real game share: sourced after xserver.sh, it makes a scratch folder,
# cleans up the game, the X server (and whatever extra_cleanup names) on exit, and finds windows.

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

# Ends the test; $fail_context, when set, says which part failed.
fail() {
  echo "FAIL${fail_context:+ ($fail_context)}: $*" >&2
  exit 1
}

# The window whose title is exactly $1 (window titles are matched without case by xdotool).
window_named() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [[ "$(xdotool getwindowname "$id")" == "$1" ]] && { echo "$id"; return 0; }
  done
  return 1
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
