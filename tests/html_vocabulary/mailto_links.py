# Reads the mailto links of a page as a mail program would: html5lib for
# the page, urllib for each link. Prints one line per link:
#   scheme|recipient|query keys|subject
# with recipient and subject as the hex of their Windows-1252 bytes, so
# the test compares them byte for byte.
import sys
import urllib.parse

import html5lib


def hexed(text):
    return text.encode("cp1252").hex()


with open(sys.argv[1], "rb") as page:
    document = html5lib.parse(page.read().decode("cp1252"), namespaceHTMLElements=False)
for link in document.iter("a"):
    parts = urllib.parse.urlsplit(link.get("href", ""))
    recipient = urllib.parse.unquote(parts.path, errors="strict")
    fields = urllib.parse.parse_qs(parts.query, keep_blank_values=True, errors="strict")
    subject = fields.get("Subject", [""])
    print("%s|%s|%s|%s" % (parts.scheme, hexed(recipient), ",".join(sorted(fields)), hexed(subject[0]) if len(subject) == 1 else "many"))
