#!/usr/bin/env python3
"""Puts the page's offline parts into a built web folder: the manifest and the service worker.

    web_offline.py DIR TEMPLATE_SW

DIR holds the page as it ships (index.html, the program, the font, the icons, res/). Writes
DIR/sw.js from the template with its build's name (a hash of every other file's name and bytes,
so any change to what ships makes a new worker and a new cache), the files a start needs (all
but res/) and the soundtrack (res/). The same folder gives the same bytes."""
import hashlib
import json
import sys
from pathlib import Path


def files_of(folder):
    return sorted(p.relative_to(folder).as_posix() for p in folder.rglob("*") if p.is_file())


def main(folder, template):
    folder = Path(folder)
    names = [n for n in files_of(folder) if n != "sw.js"]
    digest = hashlib.sha256()
    for name in names:
        digest.update(name.encode() + b"\0" + (folder / name).read_bytes() + b"\0")
    build = digest.hexdigest()[:16]
    soundtrack = [n for n in names if n.startswith("res/")]
    # The folder's own address stands for index.html: it is what the page is opened by.
    page = ["./"] + [n for n in names if not n.startswith("res/") and n != "index.html"]
    text = Path(template).read_text(encoding="utf-8")
    for marker, value in (("'@BUILD@'", json.dumps(build)),
                          ("['@PAGE_FILES@']", json.dumps(page)),
                          ("['@SOUNDTRACK@']", json.dumps(soundtrack))):
        if text.count(marker) != 1:
            sys.exit(f"web_offline: {template} has not exactly one {marker}")
        text = text.replace(marker, value)
    (folder / "sw.js").write_text(text, encoding="utf-8")
    print(build)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
