#!/usr/bin/env bash
# The Windows installer under Wine, silent, once for all users and once for the current user alone:
# the game lands under the 64-bit Program Files (or the user's own programs folder) with its
# uninstaller registered in the 64-bit registry (HKLM, or HKCU) and a Start-menu entry; the entry
# starts the game in its own folder, which finds its music there; the quiet uninstaller as
# registered (waited for: it returns while a copy of it goes on working) leaves no file or key of
# ours in the prefix.
#   wine_installer_test.sh WINE_RUN PREFIX SETUP_EXE
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../../scripts/lib/wine.sh" "$@"
setup=$exe  # the installer

drive=$prefix/drive_c
user="$drive/users/$(id -un)"  # Wine names the prefix's user after the Unix one
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\KOLVAIN'

# Every trace of ours in the prefix: files by name, and registry lines (the server let go first,
# so that it has written the registry out).
traces() {
  WINEPREFIX=$prefix timeout 30 /usr/lib/wine/wineserver -w || echo "(Wine's programs still run)"
  find "$drive" -iname '*kolvain*' -not -path '*/Temp/*' 2>/dev/null | sort
  grep -il 'kolvain' "$prefix"/*.reg 2>/dev/null | xargs -r grep -in 'kolvain' | grep -v '^.*:[0-9]*:#' || true
}

# A value of the uninstaller's key in the 64-bit view of ROOT (HKLM or HKCU).
registered() {
  "$wine_run" "$prefix" reg query "$1\\$uninstall_key" /v "$2" /reg:64 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z]* *//p"
}

# Installs silently with ARGS, checks the files, the Start-menu entry and the registration under
# ROOT, starts the game through the entry and leaves it with Exit, then runs the quiet
# uninstaller the system's list of programs would run, and checks that nothing of ours is left:
#   install_and_check MODE FOLDER START_MENU ROOT [ARGS...]
install_and_check() {
  local mode=$1 folder=$2 programs=$3 root=$4 quiet exe args left
  shift 4
  fail_context="$mode install"
  "$wine_run" "$prefix" "$setup" /S "$@" || fail "the installer failed: exit $?"
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -w
  for file in kolvain.exe uninstall.exe README.txt LICENSE.txt res/intro.mp3 res/muzik1.mp3 res/s1.wav; do
    [[ -f "$folder/$file" ]] || fail "no $file in ${folder#"$drive/"}"
  done
  [[ -f "$programs/KOLVAIN.lnk" ]] || fail "no Start-menu entry in ${programs#"$drive/"}"
  [[ $(registered "$root" DisplayName) == KOLVAIN ]] ||
    fail "no uninstaller in $root's list of programs (64-bit view)"
  quiet=$(registered "$root" QuietUninstallString)
  [[ $quiet == *uninstall.exe* ]] || fail "the registered quiet uninstaller is '$quiet'"
  echo "$mode: installed in ${folder#"$drive/"}: $(ls "$folder" | tr '\n' ' ')"

  # Through the Start-menu entry, from another folder: the game finds res\ in its own.
  fail_context="$mode start-menu entry"
  (cd "$work" && exec "$wine_run" "$prefix" start /unix "$programs/KOLVAIN.lnk")
  win=$(wait_window "$window_title") || fail "no window titled $window_title"
  window_named "$box_title" >/dev/null && fail "a box came up"
  streams_within 10 1 || fail "no music stream"
  echo "$mode: the entry started the game and its music plays"
  xdotool mousemove --window "$win" "${exit_button[@]}" click 1
  # Started by the shell, the game is no child of ours: its window going is its end.
  for _ in $(seq 150); do window_named "$window_title" >/dev/null || break; sleep 0.1; done
  window_named "$window_title" >/dev/null && fail "Exit did not end the game"
  WINEPREFIX=$prefix timeout 20 /usr/lib/wine/wineserver -w || fail "Wine's programs still run after Exit"

  # The uninstaller as registered: "C:\...\uninstall.exe" /MODE /S
  fail_context="$mode uninstall"
  exe=${quiet#\"}
  exe=${exe%%\"*}
  read -r -a args <<<"${quiet##*\"}"
  "$wine_run" "$prefix" "$exe" "${args[@]}" || fail "the uninstaller failed"
  left=$(traces)
  [[ -z $left ]] || fail "left behind: $left"
  [[ ! -e "$folder" ]] || fail "the folder is left: $(ls -A "$folder")"
}

start_servers wm

set_dpi 96 # the window at its normal size, where screen.sh has the buttons

# A prefix with no trace of the game before (an earlier run's uninstall included).
[[ -z $(traces) ]] || fail "traces of the game before the install: $(traces)"

# /S alone installs for all users; /CurrentUser for this user alone, as without the rights.
install_and_check per-machine "$drive/Program Files/KOLVAIN" \
  "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs" HKLM
install_and_check per-user "$user/AppData/Local/Programs/KOLVAIN" \
  "$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" HKCU /CurrentUser
echo "PASS"
