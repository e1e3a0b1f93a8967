# Parses a page with html5lib in strict mode, which stops at the first
# parse error: prints "valid", or the error.
import sys

import html5lib

try:
    with open(sys.argv[1], "rb") as page:
        html5lib.HTMLParser(strict=True).parse(page.read().decode("cp1252"))
    print("valid")
except html5lib.html5parser.ParseError as error:
    print("parse error:", error)
