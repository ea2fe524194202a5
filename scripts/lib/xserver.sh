# A private virtual X server for one test run: sourced, it sets DISPLAY and stops the server on exit.
# Xvfb picks a free display number itself (-displayfd), so runs side by side never collide.
# start_xserver [DEPTH [XVFB_ARGS...]] starts one with a screen of that depth (24 by default),
# and further arguments for Xvfb; after stop_xserver another may start. The screen is 1280x1024
# unless XSERVER_SCREEN says otherwise.

xserver_dir=$(mktemp -d)
xserver_pid=

stop_xserver() {
  if [[ -n "$xserver_pid" ]]; then
    kill "$xserver_pid" 2>/dev/null || true
    wait "$xserver_pid" 2>/dev/null || true
    xserver_pid=
  fi
  rm -rf "$xserver_dir"
}

start_xserver() {
  mkdir -p "$xserver_dir"
  Xvfb -displayfd 3 -screen 0 "${XSERVER_SCREEN:-1280x1024}x${1:-24}" -nolisten tcp -noreset "${@:2}" 3>"$xserver_dir/display" \
       >"$xserver_dir/log" 2>&1 &
  xserver_pid=$!
  for _ in $(seq 100); do
    if [[ -s "$xserver_dir/display" ]]; then
      export DISPLAY=":$(head -n1 "$xserver_dir/display")"
      return 0
    fi
    sleep 0.05
  done
  echo "Xvfb did not start:" >&2
  cat "$xserver_dir/log" >&2
  return 1
}
