#!/usr/bin/python3
"""check_containment.py FOLDER

Every file in FOLDER is the sanitizer's output for one piece of tag soup.
Each is put into pages the way a template puts a message body: inside a
div, a table cell, a list item, and a font or b element, followed by the
page's own paragraph #after. html5lib builds each page's tree as a browser
does; the body must then hold exactly the template's container and #after,
so that nothing in the mail closed an element of the page or moved the rest
of it. Prints the first failures and a count; exits 1 on any."""

import glob
import os
import sys

import html5lib

CONTEXTS = {
    "div": (b'<div id="c">', b"</div>"),
    "table cell": (b'<table id="c"><tr><td>', b"</td></tr></table>"),
    "list item": (b'<ul id="c"><li>', b"</li></ul>"),
    "font": (b'<font id="c" color="red">', b"</font>"),
    "b": (b'<b id="c">', b"</b>"),
}


def main():
    failures = 0
    files = sorted(glob.glob(os.path.join(sys.argv[1], "*")))
    for path in files:
        with open(path, "rb") as sanitized:
            body = sanitized.read()
        for context, (before, after) in CONTEXTS.items():
            page = b"<!DOCTYPE html><html><body>" + before + body + after + b'<p id="after">after</p></body></html>'
            tree = html5lib.parse(page, treebuilder="etree", namespaceHTMLElements=False)
            ids = [child.get("id") for child in tree.find("body") if isinstance(child.tag, str)]
            if ids != ["c", "after"]:
                failures += 1
                if failures <= 5:
                    print(f"{os.path.basename(path)} in a {context}: body holds {ids}: {body[:200]!r}")
    print(f"{len(files)} texts in {len(CONTEXTS)} places, {failures} failures")
    return 1 if failures or not files else 0


if __name__ == "__main__":
    sys.exit(main())
