#!/usr/bin/env bash
# The page's memory through track changes, in headless Chromium: Başlat and Beklet clicked in
# turn every half second for SECONDS (600), each click a new track opened and the one before
# closed, against the floor of the same page left playing as long. The figure is the renderer's
# private memory (/proc/PID/smaps_rollup, after a garbage collection) at the end less at the first
# minute, which should stay within 30 MB; medians of RUNS (7) runs of each kind, all run at once
# in one batch (each in a browser of its own), and the end's memory as a ratio to the floor's.
#   bench/web-memory.sh [SITE [RUNS [SECONDS]]]    SITE: dist/kolvain-VERSION-web (scripts/package-web)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
source scripts/lib/web-build.sh
site=$(web_site "${1:-}")
runs=${2:-7}
seconds=${3:-600}
layout=${KOLVAIN_LAYOUT:-build-web/native/kolvain-layout}
[[ -x $layout ]] || fail "no $layout (KOLVAIN_LAYOUT): it says where Başlat and Beklet are"
(( seconds >= 120 )) || fail "$seconds s is too short: the figure is measured from the first minute on"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy: a site written again meanwhile (scripts/package-web) changes nothing under the runs.
cp -r "$site" "$work/site"
"$layout" 96 > "$work/layout.json"
node bench/web/memory.mjs "$work/site" "$runs" "$seconds" "$work/layout.json" > "$work/figures.json"
python3 - "$work/figures.json" "$runs" "$seconds" <<'PY'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))
count, seconds = int(sys.argv[2]), int(sys.argv[3])
mb = lambda b: b / 1e6
def median(kind, f):
    return statistics.median(f(r) for r in runs if r['kind'] == kind)
grown = {k: median(k, lambda r: r['end'] - r['minute']) for k in ('changes', 'floor')}
minute = {k: median(k, lambda r: r['minute']) for k in ('changes', 'floor')}
end = {k: median(k, lambda r: r['end']) for k in ('changes', 'floor')}
clicks = median('changes', lambda r: r['clicks'])
most = max(r['elements'] for r in runs if r['kind'] == 'changes')
print(f'medians of {count} runs of each, all at once, headless Chromium; renderer private memory')
print(f'track changes ({clicks:.0f} clicks in {seconds} s, at most {most} <audio> at once): '
      f'{mb(minute["changes"]):.0f} MB at 1 min, {mb(end["changes"]):.0f} MB at the end, '
      f'grown {mb(grown["changes"]):+.1f} MB (target: within 30 MB)')
print(f'floor (the page left playing): {mb(minute["floor"]):.0f} MB at 1 min, {mb(end["floor"]):.0f} MB at the end, '
      f'grown {mb(grown["floor"]):+.1f} MB')
print(f'at the end: {end["changes"] / end["floor"]:.2f}x the floor; grown {mb(grown["changes"] - grown["floor"]):+.1f} MB more')
print('every 10 s (MB), changes then floor, the median run of each:')
for kind in ('changes', 'floor'):
    ordered = sorted((r for r in runs if r['kind'] == kind), key=lambda r: r['end'] - r['minute'])
    middle = ordered[(len(ordered) - 1) // 2]
    print(f'  {kind}: ' + ' '.join(f'{mb(s["bytes"]):.0f}' for s in middle['samples']))
PY
