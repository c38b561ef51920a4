#!/usr/bin/python3
"""Writes the weather radar's database into "Meridane/DB/FP_WXR/" of a host folder.

The files are the module's layout, little-endian without headers:

  Vesk_DB0.dat    stations {i32 latitude, i32 longitude} in micro-degrees, sorted by latitude
  Vesk_DB2.dat    3598 latitude bands of 0.05 degrees {i32 first cell, i32 column width, i32 columns}
  Vesk_DB5.dat    cells {u16 station, u16 terrain record low, u8 terrain record high}
  Vesk_DB4.dat    terrain records of 22 bytes (record 0 unused): 4 base heights in 125-ft units,
                  then 36 four-bit reductions, sub-cell s = sx + 6 sy in the low nibble when even
  Vesk_DB3_n.dat  cloud tiles 1 to 8, 160 x 160 bytes each

The contents are synthetic: a station every STATION_STEP degrees plus one at each sample
airport of the host's navigation data, a relief of smooth hills with seas where it sinks below
SEA_LEVEL_FT, and tiles of soft cells denser with each coverage. To stay small, bands share cell
rows: between FINE_SOUTH and FINE_NORTH (the sample airports and the test gate) four bands share
a row whose columns are about as wide as the band is high; elsewhere twenty bands share a row of
one-degree columns.

Usage: gen_host_wxr.py --root <host folder>. Skips the work when the files are newer than
this script.
"""

import argparse
import math
import os
import struct
import sys

BAND_COUNT = 3598
EQUATOR_BAND = 1799
BAND_MICRO = 50000
CIRCLE_MICRO = 360000000
HALF_MICRO = 180000000
STATION_STEP = 3
FINE_SOUTH = 40.0
FINE_NORTH = 56.0
FINE_BANDS_PER_ROW = 4
COARSE_BANDS_PER_ROW = 20
COARSE_WIDTH = 1000000
SEA_LEVEL_FT = 400.0
LEVELS = 255
VARIANTS = 4
TILE = 160

# Sample airports of data/host/Meridane/NavData/airports.txt and the bench's gate.
AIRPORTS = [
    (51.477500, -0.461389),
    (51.148056, -0.190278),
    (51.885000, 0.235000),
    (51.874722, -0.368333),
    (51.505278, 0.055278),
    (45.205000, -123.575000),
]

OUT_DIR = os.path.join("Meridane", "DB", "FP_WXR")
FILES = ["Vesk_DB0.dat", "Vesk_DB2.dat", "Vesk_DB4.dat", "Vesk_DB5.dat"] + [
    "Vesk_DB3_%d.dat" % n for n in range(1, 9)]


def band_of(micro):
    return int(micro / BAND_MICRO) + EQUATOR_BAND


def relief_ft(lat, lon):
    """Smooth hills; below SEA_LEVEL_FT is sea."""
    a = math.sin(math.radians(lat) * 9.0) * math.cos(math.radians(lon) * 7.0 - 1.413)
    b = math.sin(math.radians(lat) * 23.0) * math.sin(math.radians(lon) * 19.0 + 1.1)
    return 2500.0 + 5200.0 * a + 1800.0 * b


def stations():
    points = [(lat * 1000000, lon * 1000000)
              for lat in range(-90 + STATION_STEP, 90, STATION_STEP)
              for lon in range(-180, 180, STATION_STEP)]
    points += [(int(round(lat * 1e6)), int(round(lon * 1e6))) for lat, lon in AIRPORTS]
    points.sort()
    return points


def nearest_station(lat, lon, grid_index, airport_index):
    for (alat, alon), number in airport_index:
        if abs(alat - lat) < 0.25 and abs(alon - lon) < 0.35:
            return number
    glat = min(max(int(round(lat / STATION_STEP)) * STATION_STEP, -90 + STATION_STEP), 90 - STATION_STEP)
    glon = int(round(lon / STATION_STEP)) * STATION_STEP
    if glon >= 180:
        glon -= 360
    return grid_index[(glat, glon)]


def terrain_record(level, variant):
    bases = [min(level + d, 255) for d in (0, 1, 2, 1)]
    nibbles = [((s * 5 + variant * 3) % 7) for s in range(36)]
    packed = bytes(nibbles[i] | (nibbles[i + 1] << 4) for i in range(0, 36, 2))
    return bytes(bases) + packed


def cell_terrain(lat, lon):
    height = relief_ft(lat, lon)
    if height < SEA_LEVEL_FT:
        return 0
    level = min(max(int(height / 125.0), 1), LEVELS)
    variant = (int(lat * 20) + int(lon * 20)) % VARIANTS
    return 1 + (level - 1) * VARIANTS + variant


def build():
    points = stations()
    db0 = b"".join(struct.pack("<ii", lat, lon) for lat, lon in points)
    grid_index = {}
    airport_index = []
    airports_micro = {(int(round(lat * 1e6)), int(round(lon * 1e6))) for lat, lon in AIRPORTS}
    for number, (lat, lon) in enumerate(points):
        if (lat, lon) in airports_micro:
            airport_index.append(((lat / 1e6, lon / 1e6), number))
        elif lat % 1000000 == 0 and lon % 1000000 == 0:
            grid_index.setdefault((lat // 1000000, lon // 1000000), number)

    bands = []
    cells = bytearray()
    row_of = {}
    for k in range(BAND_COUNT):
        south = (k - EQUATOR_BAND) * BAND_MICRO / 1e6
        fine = FINE_SOUTH <= south < FINE_NORTH
        per_row = FINE_BANDS_PER_ROW if fine else COARSE_BANDS_PER_ROW
        key = (fine, (k - EQUATOR_BAND) // per_row)
        if key not in row_of:
            mid = ((key[1] * per_row) + per_row / 2.0) * BAND_MICRO / 1e6
            mid = min(max(mid, -89.9), 89.9)
            if fine:
                width = int(BAND_MICRO / math.cos(math.radians(mid)))
            else:
                width = COARSE_WIDTH
            count = -(-CIRCLE_MICRO // width)
            first = len(cells) // 5
            for c in range(count):
                lon = (c * width + width / 2.0 - HALF_MICRO) / 1e6
                station = nearest_station(mid, lon, grid_index, airport_index)
                terrain = cell_terrain(mid, lon)
                cells += struct.pack("<HHB", station, terrain & 0xFFFF, terrain >> 16)
            row_of[key] = (first, width, count)
        bands.append(row_of[key])
    db2 = b"".join(struct.pack("<iii", *band) for band in bands)
    db4 = bytes(22) + b"".join(terrain_record(level, variant)
                               for level in range(1, LEVELS + 1) for variant in range(VARIANTS))
    tiles = []
    for t in range(8):
        tile = bytearray(TILE * TILE)
        for y in range(TILE):
            for x in range(TILE):
                wave = 0.5 + 0.5 * math.sin(x * 2 * math.pi / 40 + t) * math.cos(y * 2 * math.pi / 32 - t)
                tile[y * TILE + x] = min(255, int(255 * wave * (t + 1) / 8))
        tiles.append(bytes(tile))
    return {"Vesk_DB0.dat": db0, "Vesk_DB2.dat": db2, "Vesk_DB4.dat": db4, "Vesk_DB5.dat": bytes(cells),
            **{"Vesk_DB3_%d.dat" % (t + 1): tiles[t] for t in range(8)}}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the host folder")
    args = parser.parse_args()
    folder = os.path.join(args.root, OUT_DIR)
    script_time = os.path.getmtime(__file__)
    paths = [os.path.join(folder, name) for name in FILES]
    if all(os.path.exists(p) and os.path.getmtime(p) > script_time for p in paths):
        return 0
    os.makedirs(folder, exist_ok=True)
    for name, data in build().items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
