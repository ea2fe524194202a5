# The Windows build, as scripts/test-windows and scripts/package-windows make it: sourced from the
# repository's folder. windows_build [BUILD_DIR] installs what is missing, builds the tools that
# make files for the build natively (BUILD_DIR/native: replay harness, icon, layout tool, and the soundtrack
# unless KOLVAIN_SOUNDTRACK names one or the Linux test build has one), then cross-builds the game,
# the replay harness and the tests in BUILD_DIR (build-windows by default). Sets windows_res, and
# KOLVAIN_LAYOUT (exported) to the native layout tool, with screen.sh's functions on it.

windows_build() {
  local build=${1:-build-windows} jobs native res music targets
  scripts/deps --windows
  jobs=$(nproc)
  (( jobs > 2 )) && jobs=2

  native=$build/native
  res=${KOLVAIN_SOUNDTRACK:-}
  if [[ -z $res && -x build/kolvain-layout ]] &&
     (KOLVAIN_LAYOUT=$PWD/build/kolvain-layout && source scripts/lib/screen.sh && soundtrack_in build/res); then
    res=build/res
  fi
  music=(-DKOLVAIN_MUSIC=ON)
  targets=(kolvain-replay soak-script kolvain_icons kolvain-layout)
  if [[ -n $res ]]; then
    res=$(realpath "$res")
    music=(-DKOLVAIN_MUSIC=OFF)
  else
    res=$(realpath -m "$native/res")
    targets+=(kolvain_soundtrack)
  fi
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLVAIN_WERROR=ON -DKOLVAIN_GAME=OFF \
        "${music[@]}" -DKOLVAIN_TESTS=ON -DKOLVAIN_BENCH=OFF > /dev/null
  cmake --build "$native" -j"$jobs" --target "${targets[@]}"
  # The window's facts for the scripts and the Wine tests, from the native build's layout tool.
  export KOLVAIN_LAYOUT
  KOLVAIN_LAYOUT=$(realpath "$native/kolvain-layout")
  source scripts/lib/screen.sh

  cmake -S . -B "$build" --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
        -DKOLVAIN_WERROR=ON -DKOLVAIN_GAME=ON -DKOLVAIN_MUSIC=OFF -DKOLVAIN_BENCH=OFF \
        -DKOLVAIN_NATIVE_BUILD="$(realpath "$native")" -DKOLVAIN_RES_DIR="$res" > /dev/null
  cmake --build "$build" -j"$jobs"
  windows_res=$res
}
