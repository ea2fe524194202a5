# The web build, as scripts/test-web and scripts/package-web make it: sourced from the repository's
# folder. web_build [BUILD_DIR] installs what is missing (scripts/deps --web), builds the tools that
# make files for the build or check it natively (BUILD_DIR/native: the replay harness and the soak
# scripts' writer, the icon, kolvain-layout and kolvain-window-replay where the tree has them, and the soundtrack unless
# KOLVAIN_SOUNDTRACK names one or the Linux test build has one), then builds the game, the replay
# harness and the tests with emscripten in BUILD_DIR (build-web by default; KOLVAIN_WEB_TESTS=OFF
# leaves the tests out). Sets web_res (the
# soundtrack's folder) and web_native (the native build's folder, absolute), and exports
# KOLVAIN_LAYOUT, the native layout tool, with screen.sh's functions on it.

web_build() {
  local build=${1:-build-web} jobs native res music targets
  # The layout tool lays out the real main window: the native build then configures the game and
  # its tests, whose tools scripts/deps --test installs.
  local game=OFF
  if [[ -f tools/layout/CMakeLists.txt ]]; then
    game=ON
    scripts/deps --test
  fi
  scripts/deps --web
  jobs=$(nproc)
  (( jobs > 6 )) && jobs=6
  # emcc's JavaScript optimiser needs Debian's JavaScript modules under the machine's Node.js.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

  native=$build/native
  res=${KOLVAIN_SOUNDTRACK:-}
  [[ -z $res && -f build/res/s1.wav ]] && res=build/res
  music=(-DKOLVAIN_MUSIC=ON)
  targets=(kolvain-replay soak-script kolvain_icons)
  [[ -f tools/layout/CMakeLists.txt ]] && targets+=(kolvain-layout kolvain-window-replay)
  if [[ -n $res ]]; then
    res=$(realpath "$res")
    music=(-DKOLVAIN_MUSIC=OFF)
  else
    res=$(realpath -m "$native/res")
    targets+=(kolvain_soundtrack)
  fi
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLVAIN_WERROR=ON -DKOLVAIN_GAME=$game \
        "${music[@]}" -DKOLVAIN_TESTS=ON -DKOLVAIN_BENCH=OFF > /dev/null
  cmake --build "$native" -j"$jobs" --target "${targets[@]}"
  # The window's facts (the version, the soundtrack's names) for the scripts and the page's tests,
  # from the native build's layout tool.
  if [[ -f tools/layout/CMakeLists.txt ]]; then
    export KOLVAIN_LAYOUT
    KOLVAIN_LAYOUT=$(realpath "$native/kolvain-layout")
    source scripts/lib/screen.sh
  fi

  cmake -S . -B "$build" --toolchain /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
        -DCMAKE_BUILD_TYPE=Release -DKOLVAIN_PLATFORM=web -DKOLVAIN_WERROR=ON \
        -DKOLVAIN_GAME="${KOLVAIN_WEB_GAME:-ON}" -DKOLVAIN_MUSIC=OFF -DKOLVAIN_BENCH=OFF \
        -DKOLVAIN_TESTS="${KOLVAIN_WEB_TESTS:-ON}" -DKOLVAIN_NATIVE_BUILD="$(realpath "$native")" -DKOLVAIN_RES_DIR="$res" > /dev/null
  cmake --build "$build" -j"$jobs"
  web_res=$res
  web_native=$(realpath "$native")
}

# The site scripts/package-web wrote last (dist/kolvain-VERSION-web), for the scripts that serve or
# measure it without building: web_site
web_site() {
  local sites=(dist/kolvain-*-web)
  [[ -d ${sites[0]} ]] || fail "no dist/kolvain-VERSION-web: scripts/package-web writes the site"
  printf '%s\n' "${sites[@]}" | sort -V | tail -n 1
}
