#!/usr/bin/env bash
# The web page in headless Chromium against a floor page (bench/web/floor.html) that puts one
# picture of the main window's size and two lines of text on a canvas once both of the page's
# fonts are in: the program's bytes (raw and gzipped) and what each fetches before its first
# picture (as sent, and gzipped, as a static host would send it); the time from navigation to the
# first picture, on this machine's link and on an emulated 4G one (9 Mbit/s, 60 ms); the
# renderer's CPU time over 20 s of steady play, from 3 s after Start (the floor repainting the
# playfield at 20 Hz and playing the same MP3); then the renderer's private memory (its resident
# anonymous pages: reserved WebAssembly memory it never touched is not in it) and the JavaScript
# heap after a collection. Medians of RUNS (7) runs of each, interleaved in one batch, as ratios,
# beside the goals; and the game's WebAssembly memory at device scales 1, 2 and 3. Service workers
# are kept out (bench/web-offline.sh measures the page with its own).
#   bench/web.sh [SITE [RUNS]]    SITE: dist/kolvain-VERSION-web (scripts/package-web writes it)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
source scripts/lib/web-build.sh
site=$(web_site "${1:-}")
runs=${2:-7}
layout=${KOLVAIN_LAYOUT:-build-web/native/kolvain-layout}
[[ -x $layout ]] || fail "no $layout (KOLVAIN_LAYOUT): it says where Start is"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$site" "$work/site"
cp bench/web/floor.html "$work/site/"
"$layout" 96 > "$work/layout.json"

bytes() { cat "$@" | wc -c; }
gzipped() { cat "$@" | gzip -9n | wc -c; }
program=("$site"/kolvain.*.js "$site"/kolvain.*.wasm)

node bench/web/measure.mjs "$work/site" "$runs" "$work/layout.json" > "$work/figures.json"
python3 - "$work/figures.json" "$(bytes "${program[@]}")" "$(gzipped "${program[@]}")" "$runs" <<'EOF'
import json, sys
f = json.load(open(sys.argv[1]))
program, program_gz, runs = map(int, sys.argv[2:])
kib = lambda n: f'{n / 1024:.0f} KiB'
mib = lambda n: f'{n / 1048576:.1f} MiB'

def line(what, game, floor, show, goal=None):
    ratio = game / floor
    verdict = '' if goal is None else f' (goal at most {goal:.1f}x: {"met" if ratio <= goal + 1e-9 else "NOT met"})'
    print(f'{what}: {show(game)}, floor {show(floor)}: {ratio:.2f}x{verdict}')

print(f'medians of {runs} interleaved runs, headless Chromium')
print(f'program (js + wasm): {kib(program)}, gzipped {kib(program_gz)}')
line('fetched before the first picture', f['game_bytes'], f['floor_bytes'], kib)
line('  the same files gzipped', f['game_gzipped'], f['floor_gzipped'], kib)
ms = lambda v: f'{v:.0f} ms'
line('first picture', f['game_first'], f['floor_first'], ms, 1.3)
line('first picture on 4G (9 Mbit/s, 60 ms)', f['game_first4g'], f['floor_first4g'], ms, 1.3)
line('renderer CPU over 20 s of steady play', f['game_cpu'], f['floor_cpu'], lambda v: f'{v:.2f} s', 1.0)
line('JS heap after it', f['game_heap'], f['floor_heap'], kib, 1.5)
line('renderer private memory after it', f['game_memory'], f['floor_memory'], mib)
print(f'WebAssembly memory (reserved, touched or not): {mib(f["game_wasm"])}; with the window up at device scale '
      + ', '.join(f'{scale}: {mib(size)}' for scale, size in f['wasm_at'].items()))
EOF
