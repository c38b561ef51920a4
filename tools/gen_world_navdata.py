#!/usr/bin/python3
"""Writes a synthetic world-size navigation data set for the navigation-database benchmark.

The four files of "Meridane/NavData/" in their exact formats, with made-up places spread over
the land-ish latitudes of the globe: about 30,000 airports (one to four runways each, some
with an ILS), 30,000 navaids (VOR/DME, VOR, DME, NDB; three-letter idents, so many idents are
shared as in a real world database), 250,000 waypoints (five-letter idents) and 70,000 airway
segments chaining nearby waypoints and navaids. The user files are left out (an empty list).

The data are not real and never committed: the benchmark writes them into its build tree, or
run it by hand:

    gen_world_navdata.py --root <folder> [--seed N]

Skips the work when the files exist and are newer than this script.
"""

import argparse
import os
import random
import string
import sys

AIRPORTS = 30000
NAVAIDS = 30000
WAYPOINTS = 250000
AIRWAY_SEGMENTS = 70000
SEGMENTS_PER_AIRWAY = 10
MAX_LATITUDE = 75.0
FILES = ("airports.txt", "navaids.txt", "waypoints.txt", "ats.txt")


def ident(rng, length):
    return "".join(rng.choice(string.ascii_uppercase) for _ in range(length))


def position(rng):
    return rng.uniform(-MAX_LATITUDE, MAX_LATITUDE), rng.uniform(-180.0, 179.999999)


def airports(rng):
    lines = ["X,AIRAC,SYNTHETIC WORLD,0,BENCH\n"]
    for _ in range(AIRPORTS):
        lat, lon = position(rng)
        elevation = rng.randint(-50, 9000)
        lines.append("A,%s,%s,%.6f,%.6f,%d,%d,0\n" % (ident(rng, 4), "SYNTHETIC FIELD", lat, lon, elevation,
                                                    rng.choice((3000, 5000, 6000, 18000))))
        for r in range(rng.randint(1, 4)):
            heading = rng.randint(1, 36) * 10
            ils = rng.random() < 0.4
            lines.append("R,%02d%s,%d,%d,0,%d,%.2f,0,%.6f,%.6f,%d,3.00,0,0,0\n" % (
                heading // 10, "LCR"[r % 3], heading, rng.randint(4000, 13000), 1 if ils else 0,
                rng.choice((108.10, 109.50, 110.30, 111.95)) if ils else 0.0,
                lat + rng.uniform(-0.02, 0.02), lon + rng.uniform(-0.02, 0.02), elevation))
    return lines


def navaids(rng, fixes):
    lines = []
    for _ in range(NAVAIDS):
        lat, lon = position(rng)
        kind = rng.random()
        if kind < 0.5:
            vor, dme, frequency = 1, 1, 108.0 + rng.randint(0, 199) * 0.05
        elif kind < 0.6:
            vor, dme, frequency = 1, 0, 108.0 + rng.randint(0, 199) * 0.05
        elif kind < 0.7:
            vor, dme, frequency = 0, 1, 108.0 + rng.randint(0, 199) * 0.05
        else:
            vor, dme, frequency = 0, 0, float(rng.randint(190, 1750))
        name = ident(rng, 3)
        lines.append("%s,SYNTHETIC AID,%.2f,%d,%d,%d,%.6f,%.6f,%d,XX\n" % (
            name, frequency, vor, dme, rng.choice((25, 50, 130, 195)), lat, lon, rng.randint(0, 5000)))
        if vor:
            fixes.append((name, lat, lon))
    return lines


def waypoints(rng, fixes):
    lines = []
    for _ in range(WAYPOINTS):
        lat, lon = position(rng)
        name = ident(rng, 5)
        lines.append("%s,%.6f,%.6f,XX\n" % (name, lat, lon))
        fixes.append((name, lat, lon))
    return lines


def airways(rng, fixes):
    # Fixes ordered along bands of one degree of latitude, so that neighbours are close.
    fixes.sort(key=lambda f: (int(f[1]), f[2]))
    count = AIRWAY_SEGMENTS // SEGMENTS_PER_AIRWAY
    names = sorted("%s%d" % (rng.choice("ABGHJLMNQRTUVWY"), rng.randint(1, 999)) for _ in range(count))
    lines = []
    for name in names:
        start = rng.randint(0, len(fixes) - SEGMENTS_PER_AIRWAY - 1)
        lines.append("A,%s\n" % name)
        for k in range(SEGMENTS_PER_AIRWAY):
            a, b = fixes[start + k], fixes[start + k + 1]
            lines.append("S,%s,%.6f,%.6f,%s,%.6f,%.6f\n" % (a[0], a[1], a[2], b[0], b[1], b[2]))
    return lines


def up_to_date(folder):
    script_time = os.path.getmtime(__file__)
    return all(os.path.exists(os.path.join(folder, f)) and os.path.getmtime(os.path.join(folder, f)) >= script_time
               for f in FILES)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the host folder to write into")
    parser.add_argument("--seed", type=int, default=2020)
    args = parser.parse_args()
    folder = os.path.join(args.root, "Meridane", "NavData")
    if up_to_date(folder):
        return 0
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(args.seed)
    fixes = []
    contents = {
        "airports.txt": airports(rng),
        "navaids.txt": navaids(rng, fixes),
        "waypoints.txt": waypoints(rng, fixes),
    }
    contents["ats.txt"] = airways(rng, fixes)
    for name in FILES:
        temporary = os.path.join(folder, name + ".tmp")
        with open(temporary, "w", newline="\n") as f:
            f.writelines(contents[name])
        os.replace(temporary, os.path.join(folder, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
