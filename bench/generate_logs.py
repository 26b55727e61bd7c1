#!/usr/bin/env python3
"""Writes the benchmark data, the same bytes on every run (fixed seed).

  <out>/logs/    about 1000 Cabrillo logs of 50 to 3000 QSO lines each, with
                 LF, CR or CR LF line ends, some "QSO;" lines, Windows-1250
                 names and addresses; named <call>.cbr / <call>.log, some of
                 them in capitals
  <out>/big/     one log of about 100 MiB with LF line ends only and no
                 "QSO;" line (so that unix2dos gives the same bytes)
  <out>/nocr/    one file of 200 MiB with no CR and no LF at all: a single
                 record, for the bound on memory
  <out>/lf200/   one log of about 200 MiB with LF line ends only, for the bound
                 on memory
  <out>/small1k/, <out>/small100k/
                 1,000 and 100,000 small logs (5 to 20 QSO lines), for the time
                 per file and the memory of a large folder

Usage: generate_logs.py <out> [--logs N]
"""

import argparse
import os
import random
import sys

SEED = 20040403
BIG_SIZE = 100 * 1024 * 1024
NOCR_SIZE = 200 * 1024 * 1024
LF200_SIZE = 200 * 1024 * 1024

PREFIXES = ["SP", "SQ", "SO", "SN", "3Z", "HF", "DL", "DK", "OK", "OM", "HA", "YO", "LZ", "UA",
            "UR", "LY", "ES", "YL", "G", "M", "F", "I", "EA", "ON", "PA", "OH", "SM", "LA", "OZ",
            "W", "K", "N", "VE", "JA"]
CONTESTS = ["SP-DX", "SPDX-CW", "SPDX-SSB", "SP-DX-RTTY", "CQ-WW-CW", "CQ-WW-SSB", "ARRL-DX-CW",
            "IARU-HF", "WAE-DX-CW", "SP-PGA"]
BANDS = [(1800, 1840), (3500, 3570), (7000, 7040), (14000, 14070), (21000, 21070),
         (28000, 28070)]
NAMES = ["Jan Kowalski", "Zbigniew Wójcik", "Łukasz Żółć", "Grzegorz Brzęczyszczykiewicz",
         "Anna Nowak", "Paweł Dąbrowski", "Michał Wiśniewski", "Hans Müller", "Petr Dvořák"]
CITIES = ["Kraków", "Łódź", "Gdańsk", "Poznań", "Wrocław", "Białystok", "Rzeszów", "Toruń"]
ENDINGS = [b"\n"] * 9 + [b"\r"] * 3 + [b"\r\n"] * 8


def call(rnd):
    return "%s%d%s" % (rnd.choice(PREFIXES), rnd.randint(0, 9),
                       "".join(rnd.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                               for _ in range(rnd.randint(1, 3))))


def header(rnd, mycall, contest, mode):
    lines = [
        "START-OF-LOG: %s" % rnd.choice(["3.0", "3.0", "2.0"]),
        "CONTEST: %s" % contest,
        "CALLSIGN: %s" % mycall,
        "CATEGORY-OPERATOR: %s" % rnd.choice(["SINGLE-OP", "MULTI-OP", "CHECKLOG"]),
        "CATEGORY-BAND: %s" % rnd.choice(["ALL", "80M", "40M", "20M"]),
        "CATEGORY-MODE: %s" % mode,
        "CATEGORY-POWER: %s" % rnd.choice(["HIGH", "LOW", "QRP"]),
        "CLAIMED-SCORE: %d" % rnd.randint(100, 900000),
        "CLUB: %s" % rnd.choice(["SP DX Club", "PZK", "Klub Łączności", ""]),
        "NAME: %s" % rnd.choice(NAMES),
        "ADDRESS: ul. %s %d" % (rnd.choice(["Długa", "Śląska", "Źródlana", "Polna"]),
                                rnd.randint(1, 120)),
        "ADDRESS-CITY: %s" % rnd.choice(CITIES),
        "ADDRESS-COUNTRY: Poland",
        "OPERATORS: %s" % mycall,
        "CREATED-BY: a contest logger %d.%d" % (rnd.randint(1, 9), rnd.randint(0, 99)),
        "SOAPBOX: %s" % rnd.choice(["Thanks for the QSOs!", "Poor conditions on 10 m.",
                                    "73 and see you next year", ""]),
    ]
    return [l.encode("cp1250") for l in lines]


def qso_lines(rnd, mycall, mode, count, allow_typo):
    date_day = rnd.randint(1, 28)
    minute = rnd.randint(0, 600)
    tag_typo = allow_typo and rnd.random() < 0.3
    out = []
    for n in range(1, count + 1):
        low, high = rnd.choice(BANDS)
        minute += rnd.randint(0, 3)
        hhmm = "%02d%02d" % ((minute // 60) % 24, minute % 60)
        rst = "599" if mode == "CW" else "59"
        tag = "QSO;" if tag_typo and rnd.random() < 0.02 else "QSO:"
        out.append(("%s %5d %s 2004-04-%02d %s %-13s %s %-6s %-13s %s %-6s" % (
            tag, rnd.randint(low, high), "CW" if mode == "CW" else "PH", date_day, hhmm,
            mycall, rst, "%03d" % n, call(rnd), rst, "%03d" % rnd.randint(1, 2500))).encode())
    return out


def write_logs(rnd, folder, count, low=50, high=3000):
    os.makedirs(folder, exist_ok=True)
    used = set()
    for _ in range(count):
        mycall = call(rnd)
        while mycall.lower() in used:
            mycall = call(rnd)
        used.add(mycall.lower())
        ext = rnd.choice([".cbr", ".cbr", ".log", ".log", ".CBR", ".LOG"])
        mode = rnd.choice(["CW", "SSB"])
        lines = header(rnd, mycall, rnd.choice(CONTESTS), mode)
        lines += qso_lines(rnd, mycall, mode, rnd.randint(low, high), True)
        lines.append(b"END-OF-LOG:")
        ending = rnd.choice(ENDINGS)
        data = ending.join(lines)
        if rnd.random() < 0.9:  # some logs lack the last line end
            data += ending
        with open(os.path.join(folder, mycall.replace("/", "_") + ext), "wb") as f:
            f.write(data)


def write_big(rnd, path, size=BIG_SIZE):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mycall = "SP9BIG"
    with open(path, "wb") as f:
        f.write(b"\n".join(header(rnd, mycall, "SP-DX", "CW")) + b"\n")
        written = f.tell()
        while written < size:
            block = b"\n".join(qso_lines(rnd, mycall, "CW", 20000, False)) + b"\n"
            f.write(block)
            written += len(block)
        f.write(b"END-OF-LOG:\n")


def write_nocr(rnd, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    block = b" ".join(qso_lines(rnd, "SP9ONE", "CW", 14000, False)) + b" "
    with open(path, "wb") as f:
        left = NOCR_SIZE
        while left > 0:
            part = block[:left]
            f.write(part)
            left -= len(part)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--logs", type=int, default=1000)
    args = parser.parse_args()
    rnd = random.Random(SEED)
    write_logs(rnd, os.path.join(args.out, "logs"), args.logs)
    write_big(rnd, os.path.join(args.out, "big", "SP9BIG.log"))
    write_nocr(rnd, os.path.join(args.out, "nocr", "SINGLE-RECORD.log"))
    # A generator of their own, so that the sets above keep their bytes.
    more = random.Random(SEED + 1)
    write_big(more, os.path.join(args.out, "lf200", "SP9LF.log"), LF200_SIZE)
    write_logs(more, os.path.join(args.out, "small1k"), 1000, 5, 20)
    write_logs(more, os.path.join(args.out, "small100k"), 100000, 5, 20)
    return 0


if __name__ == "__main__":
    sys.exit(main())
