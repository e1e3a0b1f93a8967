"""Parses pages with html5lib and prints each saved page that has a parse
error its original page does not have.

Usage: html5lib_errors.py LIST, where each line of LIST is
ORIGINAL<TAB>SAVED. Prints "checked N" last; exits 1 when a page failed.
"""
import collections
import multiprocessing
import os
import sys

import html5lib


def error_codes(path):
    parser = html5lib.HTMLParser()
    with open(path, 'rb') as page:
        parser.parse(page)
    return collections.Counter(code for _position, code, _data in parser.errors)


def main():
    with open(sys.argv[1], encoding='utf-8') as listing:
        pairs = [line.rstrip('\n').split('\t') for line in listing if line.strip()]
    # Every page is parsed on its own, the largest first, so that the few
    # big pages do not end up waiting behind each other.
    paths = sorted({path for pair in pairs for path in pair}, key=os.path.getsize, reverse=True)
    with multiprocessing.Pool() as pool:
        errors = dict(zip(paths, pool.map(error_codes, paths, chunksize=1)))
    failed = 0
    for original, saved in pairs:
        extra = errors[saved] - errors[original]
        if extra:
            failed += 1
            print('%s (from %s): %s' % (saved, original, ', '.join(sorted(extra.elements()))))
    print('checked %d' % len(pairs))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
