#!/usr/bin/python3
"""Reads back what agent runs left on the servers, for the end-to-end test:
the site as the FTP server holds it, and the mail the SMTP server took. The
product's templates hold no script and no event handler, so whatever of
that kind a page holds came from mail.

check_site.py html5lib FOLDER
    Builds every page of FOLDER (*.htm, *.html, at any depth) as a browser
    does, with html5lib, and prints each element that runs or embeds
    something (script, iframe, frame, object, embed, applet), each "on..."
    attribute and each link attribute whose scheme is javascript:,
    vbscript: or data:.
check_site.py chromium FOLDER CONTROL
    Opens every page in headless Chromium and prints each page whose body
    carries the canary the hostile mail's scripts set (data-canary). CONTROL
    is a page holding the same hostile markup unsanitized: its canary must be
    set, which shows that the canary works.

Both end with "N pages checked, M problems" and exit 1 on any problem or
when no page was found.
check_site.py reply FOLDER SUBJECT
    Prints the href (entities decoded) of the "Reply" link on the page of
    FOLDER whose heading is SUBJECT; nothing when no page shows it.
check_site.py subjects FOLDER
    Prints the Subject of each mail file of FOLDER, in name order, decoded
    as a mail reader shows it, one a line.
"""

import concurrent.futures
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "html_message_content"))
from check_pages import LINK_ATTRIBUTES, dump_dom, local, scheme_of  # noqa: E402

RUNNING = {"script", "iframe", "frame", "frameset", "object", "embed", "applet"}


def pages_of(folder):
    found = []
    for top, _, names in os.walk(folder):
        found += [os.path.join(top, name) for name in names if name.lower().endswith((".htm", ".html"))]
    return sorted(found)


def html5lib_check(folder):
    import html5lib
    problems = []
    pages = pages_of(folder)
    for path in pages:
        name = os.path.relpath(path, folder)
        with open(path, "rb") as page:
            document = html5lib.parse(page.read(), treebuilder="etree", namespaceHTMLElements=False,
                                      transport_encoding="windows-1252")
        for element in document.iter():
            tag = local(element.tag)
            if tag is None:
                continue
            if tag in RUNNING:
                problems.append(f"{name}: element {tag}")
            for attribute, value in element.attrib.items():
                attribute = local(attribute).lower()
                if attribute.startswith("on"):
                    problems.append(f"{name}: attribute {attribute} on {tag}")
                if attribute in LINK_ATTRIBUTES and scheme_of(value) in ("javascript", "vbscript", "data"):
                    problems.append(f"{name}: {attribute}={value!r} on {tag}")
    return problems, len(pages)


def canary_set(dom):
    body = re.search(r"<body[^>]*>", dom)
    return body is not None and "data-canary" in body.group(0)


def chromium_check(folder, control):
    problems = []
    pages = pages_of(folder)
    with tempfile.TemporaryDirectory() as profiles, concurrent.futures.ThreadPoolExecutor(4) as pool:
        doms = dict(zip(pages + [control], pool.map(lambda page: dump_dom(page, profiles), pages + [control])))
    if not canary_set(doms.pop(control)):
        problems.append("the control page did not set the canary, so it proves nothing")
    for path, dom in doms.items():
        if "<body" not in dom:
            problems.append(f"{os.path.relpath(path, folder)}: Chromium showed no page")
        elif canary_set(dom):
            problems.append(f"{os.path.relpath(path, folder)}: a script from mail ran")
    return problems, len(doms)


def reply_link(folder, subject):
    import html5lib
    for path in pages_of(folder):
        with open(path, "rb") as page:
            document = html5lib.parse(page.read(), treebuilder="etree", namespaceHTMLElements=False,
                                      transport_encoding="windows-1252")
        headings = ["".join(h1.itertext()) for h1 in document.iter("h1")]
        if subject not in headings:
            continue
        for a in document.iter("a"):
            if "".join(a.itertext()).strip() == "Reply":
                return a.get("href", "")
    return ""


def subjects(folder):
    from email import policy
    from email.parser import BytesParser
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as mail:
            subject = BytesParser(policy=policy.default).parse(mail, headersonly=True).get("Subject", "")
        print(" ".join(str(subject).split()))


def main():
    mode, folder = sys.argv[1], sys.argv[2]
    if mode == "reply":
        print(reply_link(folder, sys.argv[3]))
        return 0
    if mode == "subjects":
        subjects(folder)
        return 0
    if mode == "html5lib":
        problems, count = html5lib_check(folder)
    else:
        problems, count = chromium_check(folder, sys.argv[3])
    for problem in problems:
        print(problem)
    print(f"{count} pages checked, {len(problems)} problems")
    return 1 if problems or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
