#!/usr/bin/env bash
# The web page in headless Chromium against a floor page (bench/web/floor.html) that puts one
# picture of the main window's size and one line of text on a canvas: the program's and the
# page's bytes (raw and gzipped); the time from navigation to the first picture on the canvas;
# the renderer's CPU time over 20 s of play (the floor repainting the playfield at 20 Hz and
# playing the same MP3); the page's memory (JavaScript heap after a collection, WebAssembly
# memory) 10 s in. Medians of RUNS (7) runs of each, interleaved in one batch, as ratios.
#   bench/web.sh [SITE [RUNS]]    SITE: dist/kolvain-VERSION-web (scripts/package-web writes it)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
source scripts/lib/web-build.sh
site=$(realpath "${1:-$(web_site)}")
runs=${2:-7}
layout=${KOLVAIN_LAYOUT:-build-web/native/kolvain-layout}
[[ -f $site/index.html ]] || fail "no $site/index.html: scripts/package-web writes the site"
[[ -x $layout ]] || fail "no $layout (KOLVAIN_LAYOUT): it says where Start is"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$site" "$work/site"
cp bench/web/floor.html "$work/site/"
"$layout" 96 > "$work/layout.json"

bytes() { cat "$@" | wc -c; }
gzipped() { cat "$@" | gzip -9n | wc -c; }
program=("$site"/kolvain.*.js "$site"/kolvain.*.wasm)
# What the page loads before its first picture: all but the soundtrack, the icons and licences.
mapfile -t page < <(find "$site" -maxdepth 1 -type f ! -name '*.txt' | sort)
floor=(bench/web/floor.html "$site"/DejaVuSans-Bold.woff2)

node bench/web/measure.mjs "$work/site" "$runs" "$work/layout.json" > "$work/figures.json"
python3 - "$work/figures.json" "$(bytes "${program[@]}")" "$(gzipped "${program[@]}")" \
  "$(bytes "${page[@]}")" "$(gzipped "${page[@]}")" "$(bytes "${floor[@]}")" "$(gzipped "${floor[@]}")" "$runs" <<'EOF'
import json, sys
f = json.load(open(sys.argv[1]))
program, program_gz, page, page_gz, floor, floor_gz, runs = map(int, sys.argv[2:])
kib = lambda n: f'{n / 1024:.0f} KiB'
print(f'medians of {runs} interleaved runs, headless Chromium')
print(f'program (js + wasm): {kib(program)}, gzipped {kib(program_gz)}')
print(f'page (all it loads to start): {kib(page)}, gzipped {kib(page_gz)}; floor {kib(floor)}, gzipped {kib(floor_gz)}: '
      f'{page / floor:.1f}x, gzipped {page_gz / floor_gz:.1f}x')
print(f'first picture: {f["game_first"]:.0f} ms, floor {f["floor_first"]:.0f} ms: {f["game_first"] / f["floor_first"]:.2f}x')
print(f'renderer CPU over 20 s of play: {f["game_cpu"]:.2f} s, floor {f["floor_cpu"]:.2f} s: {f["game_cpu"] / f["floor_cpu"]:.2f}x')
game_memory = f['game_heap'] + f['game_wasm']
floor_memory = f['floor_heap'] + f['floor_wasm']
print(f'memory at 10 s: JS heap {kib(f["game_heap"])} + wasm {kib(f["game_wasm"])}, '
      f'floor JS heap {kib(f["floor_heap"])}: JS heap {f["game_heap"] / f["floor_heap"]:.2f}x, '
      f'in all {game_memory / floor_memory:.1f}x')
EOF
