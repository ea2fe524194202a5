#!/usr/bin/env bash
# Installs the build into a scratch prefix, validates the desktop integration, and
# starts the installed launcher to see the game come up where its music is.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
game=
cleanup() {
  [[ -n $game ]] && kill "$game" 2>/dev/null || true
  rm -rf "$prefix" "$prefix.appstream.log"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
source "$(dirname "$(realpath "$0")")/../../scripts/lib/common.sh"  # fail

for f in bin/kolvain libexec/kolvain/kolvain share/man/man6/kolvain.6 share/kolvain/res/intro.mp3 share/kolvain/res/muzik1.mp3 \
         share/kolvain/res/s1.wav share/applications/org.kolvain.Kolvain.desktop \
         share/metainfo/org.kolvain.Kolvain.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.kolvain.Kolvain.svg \
         share/icons/hicolor/48x48/apps/org.kolvain.Kolvain.png; do
  [[ -e $prefix/$f ]] || fail "missing $f"
done
desktop-file-validate "$prefix/share/applications/org.kolvain.Kolvain.desktop"
# Pedantic, as software centres read it. The project has no homepage of its own, and
# AppStream 1.0 warns of that: the one warning let through. The upper case in the id
# stays a pedantic hint: the id names the desktop entry, the icons and the window's
# class, and an installed game keeps its menu entry only while it stays the same.
metainfo=$prefix/share/metainfo/org.kolvain.Kolvain.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" >"$prefix.appstream.log" 2>&1 || true
grep -q 'Validation' "$prefix.appstream.log" || { cat "$prefix.appstream.log" >&2; fail "the metainfo validator did not run"; }
if grep -E '^[EW]: ' "$prefix.appstream.log" | grep -v 'url-homepage-missing'; then
  fail "metainfo has errors or warnings"
fi
grep -q '<developer id=' "$metainfo" || fail "metainfo names no developer"
exec_name=$(sed -n 's/^Exec=//p' "$prefix/share/applications/org.kolvain.Kolvain.desktop")
[[ -x $prefix/bin/$exec_name ]] || fail "the menu entry runs '$exec_name', which is not installed"

# The launcher must work from anywhere and however it is reached.
ln -s "$prefix/bin/kolvain" "$prefix/kolvain-link"
cd /
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$prefix/kolvain-link" >/dev/null 2>&1 &
game=$!
for _ in $(seq 50); do
  # The working directory is read after the program: once the game runs, the launcher's cd is done.
  exe=$(readlink "/proc/$game/exe" 2>/dev/null || true)
  cwd=$(readlink "/proc/$game/cwd" 2>/dev/null || true)
  [[ $exe == "$prefix/libexec/kolvain/kolvain" ]] && break
  sleep 0.1
done
[[ $exe == "$prefix/libexec/kolvain/kolvain" ]] || fail "the launcher did not start the game (exe: $exe)"
[[ $cwd == "$prefix/share/kolvain" ]] || fail "the game runs in $cwd, not beside its music"
kill -0 "$game" || fail "the game did not stay up"
echo "installed tree, desktop entry, metainfo and launcher: ok"
