"""Parses pages with html5lib and prints each pair whose elements do not
carry the same attributes with the same values, in the same order of
elements.

Usage: html5lib_attributes.py < PAIRS, where each line of PAIRS is
ORIGINAL<TAB>REWRITTEN. Prints "checked N" last; exits 1 when a pair
differs.
"""
import multiprocessing
import sys

import html5lib


def attributes(path):
    with open(path, 'rb') as page:
        tree = html5lib.parse(page, treebuilder='etree', namespaceHTMLElements=False)
    return [(element.tag, sorted(element.attrib.items())) for element in tree.iter() if isinstance(element.tag, str)]


def first_difference(pair):
    original, rewritten = pair
    before, after = attributes(original), attributes(rewritten)
    for index, (old, new) in enumerate(zip(before, after)):
        if old != new:
            return original, 'element %d: %r became %r' % (index, old, new)
    if len(before) != len(after):
        return original, '%d elements became %d' % (len(before), len(after))
    return original, None


def pairs(lines):
    for line in lines:
        if line.strip():
            yield line.rstrip('\n').split('\t')


def main():
    checked = failed = 0
    # A few workers: html5lib's trees of big pages take much memory.
    with multiprocessing.Pool(4) as pool:
        for original, difference in pool.imap_unordered(first_difference, pairs(sys.stdin), chunksize=1):
            checked += 1
            if difference:
                failed += 1
                print('%s: %s' % (original, difference))
    print('checked %d' % checked)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
