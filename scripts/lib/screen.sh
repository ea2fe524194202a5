# The main window's facts as the game lays the window out, read from kolvain-layout: sourced by
# the window tests, the benchmarks and the scripts.
#   layout [PPI]            the tool's JSON for a desktop of PPI pixels per inch (96, 1x, unless
#                           given); layout_load PPI keeps it for the rest of the shell's life.
#                           PPI:QUARTERS (144:5) is the window at that scale step instead of the
#                           desktop's own, as the game lays it out where it fits its room there
#   layout_value PPI KEY... one field of it ("client width", "buttons 0 caption"; a list's
#                           items one a line, an object as JSON)
#   button PPI N            the centre "X Y" of the Nth button (0 Başlat, 1 Beklet, 2 Çıkış)
#   soundtrack_files        the soundtrack's file names, one a line
#   soundtrack_in DIR       whether DIR holds all of them
# Sets window_width, window_height, the titles (window_title; box_title, that of the program's
# message boxes; game_over_title, the game-over box's) and the three buttons' centres
# (start_button, pause_button, exit_button) at the normal size (the 1.25 layout on a 1x desktop).
#
# The tool is $KOLVAIN_LAYOUT (the tests get the build's), else the repository's build/
# kolvain-layout, else one built in build-layout/ (the toolkit alone, without the game's libraries).

screen_lib=$(dirname "${BASH_SOURCE[0]}")
source "$screen_lib/common.sh"

layout_tool() {
  local root tool
  if [[ -n ${KOLVAIN_LAYOUT:-} ]]; then
    [[ -x $KOLVAIN_LAYOUT ]] || fail "KOLVAIN_LAYOUT=$KOLVAIN_LAYOUT is no program"
    echo "$KOLVAIN_LAYOUT"
    return
  fi
  root=$(realpath "$screen_lib/../..")
  for tool in "$root/build/kolvain-layout" "$root/build-layout/kolvain-layout"; do
    [[ -x $tool ]] && { echo "$tool"; return; }
  done
  cmake -S "$root" -B "$root/build-layout" -DCMAKE_BUILD_TYPE=Release -DKOLVAIN_GAME=OFF -DKOLVAIN_MUSIC=OFF \
        -DKOLVAIN_TESTS=OFF -DKOLVAIN_BENCH=OFF >/dev/null || fail "cannot configure build-layout/"
  cmake --build "$root/build-layout" --target kolvain-layout >/dev/null || fail "cannot build kolvain-layout"
  echo "$root/build-layout/kolvain-layout"
}

# Loads the JSON for PPI (or PPI:QUARTERS) into the shell (not a subshell) so later calls find
# it: layout_load PPI
layout_load() {
  local var=layout_json_${1/:/_} tool
  [[ -n ${!var:-} ]] && return
  tool=$(layout_tool) || exit 1
  # shellcheck disable=SC2086 # PPI:QUARTERS as the tool's two arguments
  printf -v "$var" '%s' "$("$tool" ${1/:/ })" || fail "kolvain-layout ${1/:/ } failed"
  [[ -n ${!var} ]] || fail "kolvain-layout ${1/:/ } printed nothing"
}

layout() {
  local ppi=${1:-96} var
  layout_load "$ppi"
  var=layout_json_${ppi/:/_}
  printf '%s\n' "${!var}"
}

layout_value() {
  local ppi=$1
  shift
  layout "$ppi" | python3 -c '
import json, sys
value = json.load(sys.stdin)
for key in sys.argv[1:]:
    value = value[int(key)] if isinstance(value, list) else value[key]
print("\n".join(map(str, value)) if isinstance(value, list) else json.dumps(value) if isinstance(value, dict) else value)' "$@"
}

button() {
  layout "$1" | python3 -c '
import json, sys
b = json.load(sys.stdin)["buttons"][int(sys.argv[1])]
print(b["x"] + b["width"] // 2, b["y"] + b["height"] // 2)' "$2"
}

# The soundtrack's files, intro, level tracks and row sound, one a line: soundtrack_files
soundtrack_files() {
  layout_value 96 soundtrack intro
  layout_value 96 soundtrack levels
  layout_value 96 soundtrack row
}

# Whether DIR holds every file of the soundtrack: soundtrack_in DIR
soundtrack_in() {
  local file
  for file in $(soundtrack_files); do
    [[ -f $1/$file ]] || return 1
  done
}

layout_load 96
# One reading for all of them: the shell's start-up stays short.
eval "$(layout 96 | python3 -c '
import json, shlex, sys
facts = json.load(sys.stdin)
print("window_width=%d window_height=%d" % (facts["client"]["width"], facts["client"]["height"]))
titles = facts["titles"]
print("window_title=%s box_title=%s game_over_title=%s"
      % tuple(shlex.quote(titles[k]) for k in ("window", "application", "gameOver")))
for name, b in zip(("start_button", "pause_button", "exit_button"), facts["buttons"]):
    print("%s=(%d %d)" % (name, b["x"] + b["width"] // 2, b["y"] + b["height"] // 2))')"
[[ -n ${window_width:-} && -n ${exit_button[1]:-} ]] || fail "kolvain-layout gave no window size or buttons"
