"""Parses saved pages with html5lib and prints each one that has a parse
error its original page does not have.

Usage: html5lib_errors.py < PAIRS, where each line of PAIRS is
ORIGINAL<TAB>SAVED. Pairs are checked while they are still being written, so
the caller may stream them as it saves the pages. A saved page without
errors passes at once; only for one with errors is the original parsed too.
Prints "checked N" last; exits 1 when a page failed.
"""
import collections
import multiprocessing
import sys

import html5lib


def error_codes(path):
    parser = html5lib.HTMLParser()
    with open(path, 'rb') as page:
        parser.parse(page)
    return collections.Counter(code for _position, code, _data in parser.errors)


def extra_errors(pair):
    original, saved = pair
    errors = error_codes(saved)
    if errors:
        errors -= error_codes(original)
    return original, saved, errors


def pairs(lines):
    for line in lines:
        if line.strip():
            yield line.rstrip('\n').split('\t')


def main():
    checked = failed = 0
    with multiprocessing.Pool() as pool:
        for original, saved, extra in pool.imap_unordered(extra_errors, pairs(sys.stdin), chunksize=1):
            checked += 1
            if extra:
                failed += 1
                print('%s (from %s): %s' % (saved, original, ', '.join(sorted(extra.elements()))))
    print('checked %d' % checked)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
