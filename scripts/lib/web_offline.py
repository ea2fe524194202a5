#!/usr/bin/env python3
"""Puts the page's offline parts into a web folder as it ships: the list of its files and its
service worker filled in.

    web_offline.py SITE STAGE

STAGE holds the page as it ships (index.html, the program, the font, the icons, res/). The files
index.html names that STAGE has not got yet are taken from SITE (the page's parts as the build
made them). STAGE/files.json is written, the list of every file but itself and the worker, by
its path in the folder: {"PATH": {"size": BYTES, "sha256": HEX}, ...}, the sizes the files'
own (a compressing server's Content-Length is not), in the order of their paths. Then STAGE/sw.js
is written from SITE/sw.js with the build's name (a hash of every other file's name and bytes,
and of the worker's template, so any change to what ships makes a new worker and a new cache),
the files a start needs (the page and what it names: scripts, styles, fonts, program, manifest,
the manifest's icons, and the list), the soundtrack (res/) and what the list says (with the list's own entry). The same folder
gives the same bytes."""
import hashlib
import json
import re
import shutil
import sys
from pathlib import Path

# The list of the site's files, as the page and its worker read it.
LIST = "files.json"


def named_by(html):
    """The relative addresses index.html names: its attributes and its list of program files."""
    named = set(re.findall(r'(?:src|href)="([^":?#]+)"', html))
    files = re.search(r'<script id="kolvain-files" type="application/json">(.*?)</script>', html)
    if files:
        named.update(v for v in json.loads(files.group(1)).values() if isinstance(v, str))
    return named


def start_files(stage, named):
    """What a start needs: never the soundtrack, which is kept as it is played."""
    files = set(named)
    for name in [n for n in named if n.endswith(".webmanifest") and (stage / n).is_file()]:
        manifest = json.loads((stage / name).read_text(encoding="utf-8"))
        files.update(icon["src"] for icon in manifest.get("icons", []))
    return sorted(n for n in files if (stage / n).is_file() and not n.startswith("res/") and n != "index.html")


def main(site, stage):
    site, stage = Path(site), Path(stage)
    named = named_by((stage / "index.html").read_text(encoding="utf-8"))
    for name in sorted(named):
        if not (stage / name).exists() and (site / name).is_file() and not name.startswith("res/"):
            (stage / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(site / name, stage / name)
    names = sorted(p.relative_to(stage).as_posix() for p in stage.rglob("*")
                   if p.is_file() and p.name not in ("sw.js", LIST))
    listing = {}
    for name in names:
        data = (stage / name).read_bytes()
        listing[name] = {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
    list_bytes = (json.dumps(listing, indent=1, sort_keys=True) + "\n").encode()
    (stage / LIST).write_bytes(list_bytes)
    names = sorted(names + [LIST])
    # The worker's list is every file but itself: the list's own entry too.
    worker_files = dict(listing)
    worker_files[LIST] = {"size": len(list_bytes), "sha256": hashlib.sha256(list_bytes).hexdigest()}
    named.add(LIST)
    template = (site / "sw.js").read_text(encoding="utf-8")
    # The worker's own code counts too: a new way of keeping files starts from an empty cache.
    digest = hashlib.sha256(template.encode() + b"\0")
    for name in names:
        digest.update(name.encode() + b"\0" + (stage / name).read_bytes() + b"\0")
    build = digest.hexdigest()[:16]
    # The folder's own address stands for index.html: it is what the page is opened by.
    values = {"'@BUILD@'": json.dumps(build),
              "['@PAGE_FILES@']": json.dumps(["./"] + start_files(stage, named)),
              "['@SOUNDTRACK@']": json.dumps([n for n in names if n.startswith("res/")]),
              "{'@FILES@': null}": json.dumps(worker_files, separators=(",", ":"), sort_keys=True)}
    text = template
    for marker, value in values.items():
        if text.count(marker) != 1:
            sys.exit(f"web_offline: {site / 'sw.js'} has not exactly one {marker}")
        text = text.replace(marker, value)
    (stage / "sw.js").write_text(text, encoding="utf-8")
    print(build)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
