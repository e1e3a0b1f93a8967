#!/usr/bin/python3
"""Reads back the crafted-mail pages that crafted_mail_test.cpp wrote.

check_pages.py html5lib FOLDER
    Parses every page FOLDER/*.htm (but control.htm) with html5lib, as a
    browser builds its tree, and fails when anything from mail survives that
    could run or reach beyond the mail's place: a script element other than
    the template's own, an element that loads or runs something (iframe,
    frame, object, embed, applet, form, input, button, meta, link, base,
    style), an "on..." or style attribute, or a link attribute whose scheme
    is javascript:, vbscript: or data:. The page's own structure must stay:
    body holds, in order, exactly the template's elements (#mail, #chosen,
    #after, #template), so that no unclosed tag or stray end tag moved the
    rest of the page. FOLDER/links.tsv lists, per page, links the page must
    hold: page, href (percent-decoded) and text, both hex-encoded.

check_pages.py chromium FOLDER
    Opens every page in headless Chromium (--dump-dom) and fails when the
    canary that the hostile bodies try to set (data-canary on body) is
    there, or the template's own script (data-template="ran") did not run,
    or the page is gone (a refresh moved it). control.htm holds the same
    bodies unsanitized: there the canary must be set, which shows that the
    canary works.
"""

import concurrent.futures
import glob
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse

FORBIDDEN = {"script", "iframe", "frame", "frameset", "object", "embed", "applet", "form", "input",
             "button", "meta", "link", "base", "style", "textarea", "plaintext", "xmp", "noscript",
             "svg", "math"}
LINK_ATTRIBUTES = {"href", "src", "background", "action", "formaction", "data", "codebase", "poster",
                   "xlink:href", "srcdoc"}
TEMPLATE_IDS = ["mail", "chosen", "after", "template"]


def scheme_of(value):
    """The scheme a browser sees: C0 controls and blanks around the value and
    tabs and line feeds inside it do not count."""
    value = value.strip("".join(chr(c) for c in range(0x21)))
    value = re.sub("[\t\n\r]", "", value)
    match = re.match(r"([A-Za-z][A-Za-z0-9+.\-]*):", value)
    return match.group(1).lower() if match else ""


def local(tag):
    return tag.split("}")[-1] if isinstance(tag, str) else None


def check_tree(name, document):
    problems = []
    body = document.find("body")
    if body is None:
        return [f"{name}: no body"]
    ids = [child.get("id") for child in body if local(child.tag)]
    if ids != TEMPLATE_IDS:
        problems.append(f"{name}: body holds {ids}, not the template's {TEMPLATE_IDS}")
    for element in document.iter():
        tag = local(element.tag)
        if tag is None:
            continue
        if tag in FORBIDDEN and not (tag == "script" and element.get("id") == "template"):
            problems.append(f"{name}: element {tag}")
        for attribute, value in element.attrib.items():
            attribute = local(attribute).lower()
            if attribute.startswith("on") or attribute == "style":
                problems.append(f"{name}: attribute {attribute} on {tag}")
            if attribute in LINK_ATTRIBUTES and scheme_of(value) in ("javascript", "vbscript", "data"):
                problems.append(f"{name}: {attribute}={value!r} on {tag}")
    return problems


def links_of(document):
    return {(urllib.parse.unquote(a.get("href", ""), encoding="latin-1"), "".join(a.itertext()))
            for a in document.iter() if local(a.tag) == "a"}


def html5lib_check(folder):
    import html5lib
    problems = []
    trees = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.htm"))):
        name = os.path.basename(path)
        if name == "control.htm":
            continue
        with open(path, "rb") as page:
            trees[name] = html5lib.parse(page.read(), treebuilder="etree", namespaceHTMLElements=False,
                                         transport_encoding="windows-1252")
        problems += check_tree(name, trees[name])
    expected = os.path.join(folder, "links.tsv")
    if os.path.exists(expected):
        with open(expected) as lines:
            for line in lines:
                page, href, text = line.rstrip("\n").split("\t")
                link = (bytes.fromhex(href).decode("latin-1"), bytes.fromhex(text).decode("latin-1"))
                if link not in links_of(trees[page]):
                    problems.append(f"{page}: no link {link!r} among {sorted(links_of(trees[page]))!r}")
    return problems, len(trees)


def dump_dom(path, profiles):
    profile = tempfile.mkdtemp(dir=profiles)
    command = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               f"--user-data-dir={profile}", "--virtual-time-budget=3000", "--dump-dom",
               "file://" + os.path.abspath(path)]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    result = subprocess.run(command, capture_output=True, timeout=120)
    return result.stdout.decode("latin-1")


def chromium_check(folder):
    problems = []
    pages = sorted(glob.glob(os.path.join(folder, "*.htm")))
    with tempfile.TemporaryDirectory() as profiles, concurrent.futures.ThreadPoolExecutor(4) as pool:
        doms = dict(zip(pages, pool.map(lambda page: dump_dom(page, profiles), pages)))
    for path, dom in doms.items():
        name = os.path.basename(path)
        body = re.search(r"<body[^>]*>", dom)
        body = body.group(0) if body else ""
        if 'data-template="ran"' not in body or 'id="after"' not in dom:
            problems.append(f"{name}: the page's own script did not run or the page is gone: {dom[:300]!r}")
        canary = "data-canary" in body
        if name == "control.htm" and not canary:
            problems.append("control.htm: the unsanitized bodies did not set the canary, so it proves nothing")
        if name != "control.htm" and canary:
            problems.append(f"{name}: a script from mail ran: {body!r}")
    return problems, len(doms)


def main():
    mode, folder = sys.argv[1], sys.argv[2]
    problems, count = (html5lib_check if mode == "html5lib" else chromium_check)(folder)
    for problem in problems:
        print(problem)
    print(f"{count} pages checked with {mode}, {len(problems)} problems")
    return 1 if problems or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
