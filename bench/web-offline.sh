#!/usr/bin/env bash
# The web page as an app in headless Chromium: the bytes its service worker keeps after one visit
# and after a start from the manifest's start address, and the time from navigation to the first
# picture on a first visit (from the server), on the next visit online (from the worker's cache)
# and offline. Medians of RUNS (7) interleaved runs in one batch, the offline start as a ratio to
# the first visit's.
#   bench/web-offline.sh [SITE [RUNS]]    SITE: dist/kolvain-VERSION-web (scripts/package-web writes it)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
source scripts/lib/web-build.sh
site=$(web_site "${1:-}")
runs=${2:-7}
[[ -f $site/sw.js ]] || fail "no $site/sw.js: scripts/package-web writes the site"

figures=$(node bench/web/offline.mjs "$site" "$runs")
python3 - "$figures" "$runs" <<'EOF'
import json, sys
f = json.loads(sys.argv[1])
kib = lambda n: f'{n / 1024:.0f} KiB'
print(f'medians of {sys.argv[2]} interleaved runs, headless Chromium')
print(f'kept after one visit: {kib(f["oneVisitBytes"])} in {f["oneVisitFiles"]} files; '
      f'after a start from start_url: {kib(f["installedBytes"])} in {f["installedFiles"]} files')
print(f'first picture: first visit {f["first"]:.0f} ms, next visit online {f["again"]:.0f} ms, offline {f["offline"]:.0f} ms: '
      f'offline {f["offline"] / f["first"]:.2f}x the first visit, {f["offline"] / f["again"]:.2f}x the next one online')
EOF
