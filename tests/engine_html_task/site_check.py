# Reads every page of a generated site folder with html5lib and prints, for
# each page with parse errors, its name and its first errors; nothing when
# every page parses. Usage: site_check.py SITE_FOLDER
import multiprocessing
import os
import sys

import html5lib


def errors_of(path):
    parser = html5lib.HTMLParser(strict=False)
    with open(path, "rb") as page:
        parser.parse(page.read())
    return os.path.basename(path), parser.errors[:3]


if __name__ == "__main__":
    site = sys.argv[1]
    pages = [os.path.join(site, name) for name in sorted(os.listdir(site)) if name.lower().endswith((".htm", ".html"))]
    with multiprocessing.Pool(4) as pool:
        for name, errors in pool.imap(errors_of, pages, chunksize=64):
            if errors:
                print(name, errors)
