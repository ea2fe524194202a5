#!/usr/bin/env bash
# The command line: --help and --version answer without a display; anything else is refused.
set -uo pipefail
game=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
source "$(dirname "$(realpath "$0")")/../../scripts/lib/common.sh"  # fail

run() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$game" "$@" >"$out" 2>"$err"; }

run --version; status=$?
(( status == 0 )) || fail "--version exits $status"
grep -qx 'kolvain [0-9][0-9.]*' "$out" || fail "--version printed: $(cat "$out")"
[[ -s $err ]] && fail "--version wrote to stderr: $(cat "$err")"

run --help; status=$?
(( status == 0 )) || fail "--help exits $status"
grep -q '^Usage: kolvain' "$out" || fail "--help printed: $(cat "$out")"
[[ -s $err ]] && fail "--help wrote to stderr: $(cat "$err")"

for bad in --fullscreen -x extra "--help extra"; do
  # shellcheck disable=SC2086
  run $bad; status=$?
  (( status == 2 )) || fail "'$bad' exits $status"
  (( $(wc -l <"$err") == 1 )) || fail "'$bad' wrote $(wc -l <"$err") lines on stderr"
  [[ -s $out ]] && fail "'$bad' wrote to stdout"
done
echo "PASS: --help, --version and bad arguments"
