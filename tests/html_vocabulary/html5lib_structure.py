# Compares a generated page with its template as a browser parses them
# (html5lib): every element and attribute of the page must be one the
# template has, every repeated row (LI) must have the template row's
# elements and attributes, and no link may lead anywhere but to http,
# https, ftp, mailto, news or a relative reference. Prints one line per
# problem and the number of rows.
import sys
import urllib.parse

import html5lib


def parse(path):
    with open(path, "rb") as source:
        return html5lib.parse(source.read().decode("cp1252"), namespaceHTMLElements=False)


def shape(element):
    return [(node.tag, tuple(sorted(node.attrib))) for node in element.iter() if isinstance(node.tag, str)]


template = parse(sys.argv[1])
page = parse(sys.argv[2])
allowed = set(shape(template))
for item in shape(page):
    if item not in allowed:
        print("not in the template:", item)
template_rows = {row.get("class"): shape(row) for row in template.iter("li")}
rows = 0
for row in page.iter("li"):
    rows += 1
    if shape(row) != template_rows.get(row.get("class")):
        print("row differs:", shape(row))
for node in page.iter():
    for name in ("href", "src"):
        value = node.get(name) if isinstance(node.tag, str) else None
        if value is None:
            continue
        scheme = urllib.parse.urlsplit(value.strip()).scheme.lower()
        if scheme not in ("", "http", "https", "ftp", "mailto", "news"):
            print("link leads to:", value)
print("rows", rows)
