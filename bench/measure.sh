# What the window benchmarks share: sourced after setting root, the project's folder.

# The programs a window benchmark runs, from its arguments [BUILD_DIR] [RUNS]: sets build, runs,
# game (the game) and floor (bench/window/floor.cpp), and brings in the virtual X server and the
# main window's places; ends the script when something is not built.
bench_programs() {
  build=$(realpath "${1:-$root/build}")
  runs=${2:-7}
  game=$build/kolvain
  floor=$build/kolvain-window-floor
  [[ -x "$game" ]] || { echo "no game at $game: build it first" >&2; exit 1; }
  [[ -x "$floor" ]] || { echo "no floor at $floor: build the kolvain-window-floor target" >&2; exit 1; }
  [[ -d "$build/res" ]] || { echo "no soundtrack in $build/res: build with KOLVAIN_MUSIC=ON or KOLVAIN_RES_DIR" >&2; exit 1; }
  # shellcheck source=SCRIPTDIR/../scripts/lib/xserver.sh
  source "$root/scripts/lib/xserver.sh"
  # shellcheck source=SCRIPTDIR/../scripts/lib/screen.sh
  [[ -z ${KOLVAIN_LAYOUT:-} && -x $build/kolvain-layout ]] && export KOLVAIN_LAYOUT=$build/kolvain-layout
  source "$root/scripts/lib/screen.sh"  # the play button's place, the window's title
}

# CPU ticks of all its threads, the ended ones included; of its first thread, the one that
# handles the window; and the median of numbers on standard input, one a line.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ui_ticks() { awk '{print $14 + $15}' "/proc/$1/task/$1/stat"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
