#!/usr/bin/python3
"""Writes the notice of a part that ships inside soramine's programs, taken from
the machine-readable copyright file of the Debian package it comes from: the
file's header, every Files paragraph that covers the sources the part is built
from, and every stand-alone licence text those paragraphs name, word for word.

  copyright_excerpt.py COPYRIGHT OUTPUT INTRO --keep PREFIX... [--drop PREFIX...]

INTRO is a text file put first (what the part is and where it is). A paragraph is
kept when one of its file patterns lies under a --keep prefix or covers one (the
"*" paragraph covers all), unless every one of its patterns lies under a --drop
prefix (tests and tools that are not built into the part).
"""
import argparse
import re
import sys

from debian.copyright import Copyright


def covers(pattern, prefix):
    """Whether a Files pattern names sources under the folder prefix, or all of it."""
    if pattern.startswith(prefix):
        return True
    return pattern.endswith('*') and prefix.startswith(pattern[:-1])


def licence_names(synopsis):
    """The licences of a synopsis such as "BSD-3-clause or LGPL-2.1+ with X exception"."""
    names = set()
    for name in re.split(r'\s+(?:and|or)\s+|,\s*', synopsis):
        name = re.sub(r'\s+with\s+.*$', '', name.strip())
        if name:
            names.add(name.lower())
    return names


def excerpt(copyright, keep, drop):
    kept = []
    for paragraph in copyright.all_files_paragraphs():
        patterns = paragraph.files
        if not any(covers(p, k) for p in patterns for k in keep):
            continue
        if drop and all(any(p.startswith(d) for d in drop) for p in patterns):
            continue
        kept.append(paragraph)
    named = set()
    for paragraph in kept:
        named |= licence_names(paragraph.license.synopsis)
    texts = [p for p in copyright.all_license_paragraphs() if p.license.synopsis.lower() in named]
    return kept, texts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('copyright')
    parser.add_argument('output')
    parser.add_argument('intro')
    parser.add_argument('--keep', nargs='+', required=True)
    parser.add_argument('--drop', nargs='*', default=[])
    args = parser.parse_args()

    with open(args.copyright, encoding='utf-8') as f:
        copyright = Copyright(f, strict=False)
    kept, texts = excerpt(copyright, args.keep, args.drop)
    if not kept:
        sys.exit(f'{args.copyright}: no paragraph covers {" ".join(args.keep)}')

    header = copyright.header
    with open(args.intro, encoding='utf-8') as f:
        intro = f.read().rstrip('\n')
    parts = [intro, f'From {args.copyright}:', header.dump().rstrip('\n')]
    parts += [p.dump().rstrip('\n') for p in kept + texts]
    with open(args.output, 'w', encoding='utf-8') as f:
        f.write('\n\n'.join(parts) + '\n')


if __name__ == '__main__':
    main()
