# The web build, as scripts/test-web and scripts/package-web make it: sourced from the repository's
# folder. web_build [BUILD_DIR] installs what is missing (scripts/deps --web), builds the native
# tools in BUILD_DIR/native (native-tools.sh: the replay harness and the soak scripts' writer, the
# icon, kolvain-layout and kolvain-window-replay, and the soundtrack unless there is one to reuse),
# then builds the game, the replay harness and the tests with emscripten in BUILD_DIR (build-web by
# default; KOLVAIN_WEB_TESTS=OFF leaves the tests out). Sets web_res (the soundtrack's folder) and
# web_native (the native build's folder, absolute), and exports KOLVAIN_LAYOUT, the native layout
# tool, with screen.sh's functions on it.
source scripts/lib/native-tools.sh

web_build() {
  local build=${1:-build-web} jobs
  scripts/deps --web
  jobs=$(nproc)
  (( jobs > 6 )) && jobs=6
  # emcc's JavaScript optimiser needs Debian's JavaScript modules under the machine's Node.js.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

  native_tools "$build/native" "$jobs"
  cmake -S . -B "$build" --toolchain /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
        -DCMAKE_BUILD_TYPE=Release -DKOLVAIN_PLATFORM=web -DKOLVAIN_WERROR=ON \
        -DKOLVAIN_GAME="${KOLVAIN_WEB_GAME:-ON}" -DKOLVAIN_MUSIC=OFF -DKOLVAIN_BENCH=OFF \
        -DKOLVAIN_TESTS="${KOLVAIN_WEB_TESTS:-ON}" -DKOLVAIN_NATIVE_BUILD="$native_dir" -DKOLVAIN_RES_DIR="$native_res" > /dev/null
  cmake --build "$build" -j"$jobs"
  web_res=$native_res
  web_native=$native_dir
}

# The site to serve or measure without building, as an absolute path: the folder given, else the one
# scripts/package-web wrote last (dist/kolvain-VERSION-web); fails where it holds no page.
#   site=$(web_site "${1:-}")
web_site() {
  local site=${1:-}
  if [[ -z $site ]]; then
    local sites=(dist/kolvain-*-web)
    [[ -d ${sites[0]} ]] || fail "no dist/kolvain-VERSION-web: scripts/package-web writes the site"
    site=$(printf '%s\n' "${sites[@]}" | sort -V | tail -n 1)
  fi
  [[ -f $site/index.html ]] || fail "no $site/index.html: scripts/package-web writes the site"
  realpath "$site"
}
