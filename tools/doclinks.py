#!/usr/bin/env python3
"""Checks that every relative link and image in the project's Markdown points at a file that exists.

Usage: tools/doclinks.py [file.md ...]   (default: README.md, HACKING.md, docs/*.md)
Prints each broken link as file:line: target, and exits 1 if there is any.
"""
import glob
import os
import re
import sys

# [text](target) and ![alt](target), with an optional "title"; code is skipped.
LINK = re.compile(r'!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)')
CODE_SPAN = re.compile(r'`[^`]*`')


def broken_links(path):
    """Yields (line number, target) for each relative link in path whose file is missing."""
    in_fence = False
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            if line.lstrip().startswith('```'):
                in_fence = not in_fence
            if in_fence or line.startswith('    '):
                continue
            for target in LINK.findall(CODE_SPAN.sub('', line)):
                if re.match(r'[a-z][a-z0-9+.-]*:', target) or target.startswith('#'):
                    continue  # a URL or a place in the same file
                file_part = target.split('#', 1)[0]
                if not os.path.exists(os.path.join(os.path.dirname(path), file_part)):
                    yield number, target


def main(argv):
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    files = argv or [os.path.relpath(os.path.join(root, name)) for name in
                     ['README.md', 'HACKING.md'] + sorted(glob.glob('docs/*.md', root_dir=root))]
    bad = 0
    for path in files:
        for number, target in broken_links(path):
            print(f'{path}:{number}: {target}')
            bad += 1
    print(f'{len(files)} files, {bad} broken links')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
