#!/usr/bin/env python3
"""Checks converted files against the result the conversion must give, worked
out here independently of the engine: the text is cut at every CR LF, lone CR
and lone LF; every piece is written followed by CR LF, the piece after the
last line end too unless it is empty and that end is a CR or CR LF (so a text
ending with a lone LF gains an empty last line, and an empty text becomes one
empty line); a piece starting "QSO;" starts "QSO:". The benchmark data hold no
end-of-file marker (0x1A), so it is not modelled.

Usage: conversion_model.py <original folder> <converted folder>
Prints one line per differing file and exits 1 if there is any.
"""

import os
import re
import sys


def expected(data):
    parts = re.split(b"(\r\n|\r|\n)", data)
    pieces, ends = parts[0::2], parts[1::2]
    if ends and pieces[-1] == b"" and ends[-1] != b"\n":
        pieces.pop()
    out = []
    for piece in pieces:
        if piece.startswith(b"QSO;"):
            piece = b"QSO:" + piece[4:]
        out.append(piece + b"\r\n")
    return b"".join(out)


def main():
    original, converted = sys.argv[1], sys.argv[2]
    bad = 0
    names = sorted(os.listdir(original))
    for name in names:
        with open(os.path.join(original, name), "rb") as f:
            want = expected(f.read())
        with open(os.path.join(converted, name), "rb") as f:
            got = f.read()
        if got != want:
            bad += 1
            print("differs: %s (%d bytes, expected %d)" % (name, len(got), len(want)))
    print("%d of %d files as expected" % (len(names) - bad, len(names)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
