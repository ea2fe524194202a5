# The Windows build, as scripts/test-windows and scripts/package-windows make it: sourced from the
# repository's folder. windows_build [BUILD_DIR] installs what is missing, builds the native tools
# in BUILD_DIR/native (native-tools.sh: the replay harness, the icon, the layout tool, and the
# soundtrack unless there is one to reuse), then cross-builds the game, the replay harness and the
# tests in BUILD_DIR (build-windows by default). Sets windows_res, and KOLVAIN_LAYOUT (exported) to
# the native layout tool, with screen.sh's functions on it.
source scripts/lib/native-tools.sh

windows_build() {
  local build=${1:-build-windows} jobs
  scripts/deps --windows
  jobs=$(nproc)
  (( jobs > 2 )) && jobs=2

  native_tools "$build/native" "$jobs"
  cmake -S . -B "$build" --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
        -DKOLVAIN_WERROR=ON -DKOLVAIN_GAME=ON -DKOLVAIN_MUSIC=OFF -DKOLVAIN_BENCH=OFF \
        -DKOLVAIN_NATIVE_BUILD="$native_dir" -DKOLVAIN_RES_DIR="$native_res" > /dev/null
  cmake --build "$build" -j"$jobs"
  windows_res=$native_res
}
