# The native tools of the cross builds (windows-build.sh and web-build.sh source it): sourced
# from the repository's folder.
#   native_tools DIR JOBS   builds natively in DIR the tools that make files for a cross build or
#                           check it: the replay harness, the soak scripts' writer, the icon,
#                           kolvain-layout and kolvain-window-replay, and the soundtrack unless
#                           there is one to reuse (reusable_soundtrack). Sets native_dir (DIR,
#                           absolute) and native_res (the soundtrack's folder, absolute), and
#                           exports KOLVAIN_LAYOUT, DIR's layout tool, with screen.sh's functions
#                           on it.
#   reusable_soundtrack     prints the soundtrack a build takes instead of composing one:
#                           KOLVAIN_SOUNDTRACK when set, else the Linux build's build/res when it
#                           holds every file of the soundtrack (as that build's kolvain-layout names
#                           them: a folder a build left half written is composed again); nothing
#                           when there is none.

reusable_soundtrack() {
  if [[ -n ${KOLVAIN_SOUNDTRACK:-} ]]; then
    echo "$KOLVAIN_SOUNDTRACK"
  elif [[ -x build/kolvain-layout ]] &&
       (KOLVAIN_LAYOUT=$PWD/build/kolvain-layout && source scripts/lib/screen.sh && soundtrack_in build/res); then
    echo build/res
  fi
}

native_tools() {
  local dir=$1 jobs=$2 res music targets
  targets=(kolvain-replay soak-script kolvain_icons kolvain-layout kolvain-window-replay)
  res=$(reusable_soundtrack)
  if [[ -n $res ]]; then
    res=$(realpath "$res")
    music=(-DKOLVAIN_MUSIC=OFF)
  else
    res=$(realpath -m "$dir/res")
    music=(-DKOLVAIN_MUSIC=ON)
    targets+=(kolvain_soundtrack)
  fi
  # The toolkit and the main window over the stand-in display, without a back end: no game.
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLVAIN_WERROR=ON -DKOLVAIN_GAME=OFF \
        "${music[@]}" -DKOLVAIN_TESTS=ON -DKOLVAIN_BENCH=OFF > /dev/null
  cmake --build "$dir" -j"$jobs" --target "${targets[@]}"
  # The window's facts (the version, the titles, the soundtrack's names) for the scripts and the
  # tests, from this build's layout tool.
  export KOLVAIN_LAYOUT
  KOLVAIN_LAYOUT=$(realpath "$dir/kolvain-layout")
  source scripts/lib/screen.sh
  soundtrack_in "$res" || fail "the soundtrack in $res is not whole"
  native_dir=$(realpath "$dir")
  native_res=$res
}
