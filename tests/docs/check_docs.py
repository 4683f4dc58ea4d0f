#!/usr/bin/env python3
"""Checks that the README and the pages under docs/ read whole.

Every image and local link they name exists, the README shows a picture
before its first section, and no paragraph or list item is cut off: each
ends with a sentence's punctuation, and no paragraph opens mid-sentence.
Usage: check_docs.py FILE.md...   (exit 1 and one line per fault)
"""
import os
import re
import sys

LINK = re.compile(r'(!?)\[[^\]]*\]\(([^)\s]+)[^)]*\)')
ENDS_SENTENCE = re.compile(r'[.:;!?][)"\'*_`]*$')


def blocks(lines):
    """Yields (first line number, lines) of each prose block: paragraphs and
    list items, without headings, tables, code and image lines."""
    in_fence = False
    current, start = [], 0
    for number, line in enumerate(lines, 1):
        if line.startswith('```'):
            in_fence = not in_fence
            if current:
                yield start, current
            current = []
            continue
        if in_fence:
            continue
        skipped = (not line.strip() or line.startswith('#') or line.startswith('|')
                   or line.startswith('    ') or line.startswith('!['))
        if skipped or line.startswith('- '):
            if current:
                yield start, current
            current = []
            if skipped:
                continue
        if not current:
            start = number
        current.append(line)
    if current:
        yield start, current


def check(path):
    faults = []
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    folder = os.path.dirname(os.path.abspath(path))
    for number, line in enumerate(lines, 1):
        for bang, target in LINK.findall(line):
            if re.match(r'[a-z]+:', target) or target.startswith('#'):
                continue
            if not os.path.exists(os.path.join(folder, target.split('#')[0])):
                kind = 'image' if bang else 'link'
                faults.append(f'{path}:{number}: {kind} {target} does not exist')
    if os.path.basename(path) == 'README.md':
        first_section = next((i for i, l in enumerate(lines) if l.startswith('## ')), len(lines))
        if not any(l.startswith('![') for l in lines[:first_section]):
            faults.append(f'{path}: no picture before the first section')
    for number, block in blocks(lines):
        text = ' '.join(l.strip() for l in block)
        if not ENDS_SENTENCE.search(text):
            faults.append(f'{path}:{number}: cut off: "...{text[-40:]}"')
        if not block[0].startswith('- ') and (block[0][:1].isspace() or block[0][:1].islower()):
            faults.append(f'{path}:{number}: opens mid-sentence: "{text[:40]}..."')
    return faults


def main():
    faults = [fault for path in sys.argv[1:] for fault in check(path)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
