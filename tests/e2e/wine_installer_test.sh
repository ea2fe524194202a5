#!/usr/bin/env bash
# The Windows installer under Wine, silent: the game lands under the 64-bit Program Files with its
# uninstaller registered in the 64-bit registry and a Start-menu entry; the entry starts the game in
# its own folder, which finds its music there; the uninstaller (waited for: it returns while a copy
# of it goes on working) leaves no file or key of ours in the prefix.
#   wine_installer_test.sh WINE_RUN PREFIX SETUP_EXE
set -euo pipefail
wine_run=$(realpath "$1")
prefix=$(realpath -m "$2")
setup=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/lib/xserver.sh"
source "$here/../../scripts/lib/game.sh"
source "$here/../../scripts/lib/screen.sh"
source "$here/../../scripts/lib/wine.sh"

drive=$prefix/drive_c
folder="$drive/Program Files/KOLVAIN"
entry="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/KOLVAIN.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KOLVAIN'

# Every trace of ours in the prefix: files by name, and registry lines (the server let go first,
# so that it has written the registry out).
traces() {
  WINEPREFIX=$prefix timeout 30 /usr/lib/wine/wineserver -w || echo "(Wine's programs still run)"
  find "$drive" -iname '*kolvain*' -not -path '*/Temp/*' 2>/dev/null | sort
  grep -il 'kolvain' "$prefix"/*.reg 2>/dev/null | xargs -r grep -in 'kolvain' | grep -v '^.*:[0-9]*:#' || true
}

command -v pulseaudio >/dev/null || fail "no pulseaudio"
start_server || fail "pulseaudio does not start: $(tail -n 3 "$pulse/log" 2>/dev/null)"
start_xserver
openbox >/dev/null 2>&1 &
wm_pid=$!

set_dpi 96 # the window at its normal size, where screen.sh has the buttons

# A prefix with no trace of the game before (an earlier run's uninstall included).
[[ -z $(traces) ]] || fail "traces of the game before the install: $(traces)"

fail_context=install
"$wine_run" "$prefix" "$setup" /S || fail "the installer failed: exit $?"
WINEPREFIX=$prefix /usr/lib/wine/wineserver -w
for file in kolvain.exe uninstall.exe README.txt LICENSE.txt res/intro.mp3 res/muzik1.mp3 res/s1.wav; do
  [[ -f "$folder/$file" ]] || fail "no $file under Program Files\\KOLVAIN"
done
[[ -f "$entry" ]] || fail "no Start-menu entry"
"$wine_run" "$prefix" reg query "$key" /v DisplayName /reg:64 2>/dev/null | grep -q KOLVAIN ||
  fail "no uninstaller in the 64-bit registry's list of programs"
"$wine_run" "$prefix" reg query "$key" /v UninstallString /reg:64 2>/dev/null | grep -qi 'uninstall.exe' ||
  fail "the registered uninstaller names no uninstall.exe"
echo "installed: $(ls "$folder" | tr '\n' ' ')"

# Through the Start-menu entry, from another folder: the game finds res\ in its own.
fail_context="start-menu entry"
(cd "$work" && exec "$wine_run" "$prefix" start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\KOLVAIN.lnk')
win=$(wait_window KOLVAIN) || fail "no window titled KOLVAIN"
window_named kolvain >/dev/null && fail "a box came up"
streams_within 10 1 || fail "no music stream"
echo "the entry started the game and its music plays"
xdotool mousemove --window "$win" "${exit_button[@]}" click 1
# Started by the shell, the game is no child of ours: its window going is its end.
for _ in $(seq 150); do window_named KOLVAIN >/dev/null || break; sleep 0.1; done
window_named KOLVAIN >/dev/null && fail "Exit did not end the game"
WINEPREFIX=$prefix timeout 20 /usr/lib/wine/wineserver -w || fail "Wine's programs still run after Exit"

fail_context=uninstall
"$wine_run" "$prefix" 'C:\Program Files\KOLVAIN\uninstall.exe' /S || fail "the uninstaller failed"
left=$(traces)
[[ -z $left ]] || fail "left behind: $left"
[[ ! -e "$folder" ]] || fail "the folder is left: $(ls -A "$folder")"
echo "PASS"
