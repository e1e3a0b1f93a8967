"""Compares saved pages with their originals as html5lib parses them.

Usage: html5lib_compare.py < PAIRS, where each line of PAIRS is
ORIGINAL<TAB>SAVED. Pairs are checked while they are still being written, so
the caller may stream them as it saves the pages. For each pair:
- the text of every <pre> block must be the same, blank for blank;
- every element must carry the same attributes with the same values, in
  document order;
- the saved page may have no parse error that the original does not have.
Prints one line for each page that differs, "checked N" last; exits 1 when a
page differed.
"""
import collections
import multiprocessing
import sys

import html5lib


def parse(path):
    """The page's <pre> texts, attributes and parse error codes; the tree
    itself is not kept, so that a worker holds one page's tree at a time."""
    parser = html5lib.HTMLParser(namespaceHTMLElements=False)
    with open(path, 'rb') as page:
        document = parser.parse(page)
    errors = collections.Counter(code for _position, code, _data in parser.errors)
    return {'pre': pre_texts(document), 'attributes': attributes(document)}, errors


def pre_texts(document):
    return [''.join(pre.itertext()) for pre in document.iter('pre')]


def attributes(document):
    return [(element.tag, sorted(element.attrib.items())) for element in document.iter()
            if isinstance(element.tag, str)]


def first_difference(original, saved):
    for index, (a, b) in enumerate(zip(original, saved)):
        if a != b:
            return 'item %d: %r became %r' % (index, a, b)
    return '%d items became %d' % (len(original), len(saved))


def differences(pair):
    original_path, saved_path = pair
    original, original_errors = parse(original_path)
    saved, saved_errors = parse(saved_path)
    found = ['%s %s' % (what, first_difference(original[what], saved[what]))
             for what in ('pre', 'attributes') if original[what] != saved[what]]
    extra = saved_errors - original_errors
    if extra:
        found.append('new parse errors: ' + ', '.join(sorted(extra.elements())))
    return original_path, saved_path, found


def pairs(lines):
    for line in lines:
        if line.strip():
            yield line.rstrip('\n').split('\t')


def main():
    checked = failed = 0
    with multiprocessing.Pool() as pool:
        for original, saved, found in pool.imap_unordered(differences, pairs(sys.stdin), chunksize=1):
            checked += 1
            if found:
                failed += 1
                print('%s (from %s): %s' % (saved, original, '; '.join(found)))
    print('checked %d' % checked)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
