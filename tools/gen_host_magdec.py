#!/usr/bin/python3
"""Writes the stand-in host's magnetic-variation grid "Scenery/BASE/Scenery/magdec.bgl".

The module reads the grid the host simulator keeps: from byte 136, signed 16-bit little-endian
values in units of 0.0055 degrees (east positive), longitude-major - for longitude 0 the
latitudes -90..+90, then longitude 1, ... up to 359 (western longitudes as 180..359). The
136 bytes in front are a header of our own that the module does not read.

The values are the declination of the World Magnetic Model WMM2020 (epoch 2020.0, model date
12/10/2019, valid 2020.0-2025.0), a public-domain model of the US National Geospatial-
Intelligence Agency and the UK Defence Geographic Centre. Its Schmidt semi-normalised Gauss
coefficients to degree and order 12 are entered below from the published coefficient table
(g, h in nT; the secular variation columns dg, dh in nT/year). The grid is computed at the
date MODEL_YEAR on the WGS 84 ellipsoid at sea level; at the poles, where the declination is
undefined, the nearest latitude of 89.99 degrees stands in.

Usage: gen_host_magdec.py --root <host folder>. Skips the work when the grid is newer than
this script.
"""

import argparse
import math
import os
import struct
import sys

MODEL_EPOCH = 2020.0
MODEL_YEAR = 2020.0          # the date the grid is computed for (the epoch)
DEGREES_PER_UNIT = 0.0055
HEADER_BYTES = 136
HEADER_TAG = b"VEK magnetic variation grid, WMM2020 at 2020.0"
MAX_DEGREE = 12
REFERENCE_RADIUS_KM = 6371.2
WGS84_A_KM = 6378.137
WGS84_B_KM = 6356.7523142
POLE_STAND_IN_DEG = 89.99

# n, m, g, h, dg, dh  (WMM2020, nT and nT/year)
WMM2020 = """
 1  0  -29404.5       0.0        6.7        0.0
 1  1   -1450.7    4652.9        7.7      -25.1
 2  0   -2500.0       0.0      -11.5        0.0
 2  1    2982.0   -2991.6       -7.1      -30.2
 2  2    1676.8    -734.8       -2.2      -23.9
 3  0    1363.9       0.0        2.8        0.0
 3  1   -2381.0     -82.2       -6.2        5.7
 3  2    1236.2     241.8        3.4       -1.0
 3  3     525.7    -542.9      -12.2        1.1
 4  0     903.1       0.0       -1.1        0.0
 4  1     809.4     282.0       -1.6        0.2
 4  2      86.2    -158.4       -6.0        6.9
 4  3    -309.4     199.8        5.4        3.7
 4  4      47.9    -350.1       -5.5       -5.6
 5  0    -234.4       0.0       -0.3        0.0
 5  1     363.1      47.7        0.6        0.1
 5  2     187.8     208.4       -0.7        2.5
 5  3    -140.7    -121.3        0.1       -0.9
 5  4    -151.2      32.2        1.2        3.0
 5  5      13.7      99.1        1.0        0.5
 6  0      65.9       0.0       -0.6        0.0
 6  1      65.6     -19.1       -0.4        0.1
 6  2      73.0      25.0        0.5       -1.8
 6  3    -121.5      52.7        1.4       -1.4
 6  4     -36.2     -64.4       -1.4        0.9
 6  5      13.5       9.0       -0.0        0.1
 6  6     -64.7      68.1        0.8        1.0
 7  0      80.6       0.0       -0.1        0.0
 7  1     -76.8     -51.4       -0.3        0.5
 7  2      -8.3     -16.8       -0.1        0.6
 7  3      56.5       2.3        0.7       -0.7
 7  4      15.8      23.5        0.2       -0.2
 7  5       6.4      -2.2       -0.5       -1.2
 7  6      -7.2     -27.2       -0.8        0.2
 7  7       9.8      -1.9        1.0        0.3
 8  0      23.6       0.0       -0.1        0.0
 8  1       9.8       8.4        0.1       -0.3
 8  2     -17.5     -15.3       -0.1        0.7
 8  3      -0.4      12.8        0.5       -0.2
 8  4     -21.1     -11.8       -0.1        0.5
 8  5      15.3      14.9        0.4       -0.3
 8  6      13.7       3.6        0.5       -0.5
 8  7     -16.5      -6.9        0.0        0.4
 8  8      -0.3       2.8        0.4        0.1
 9  0       5.0       0.0       -0.1        0.0
 9  1       8.2     -23.3       -0.2       -0.3
 9  2       2.9      11.1       -0.0        0.2
 9  3      -1.4       9.8        0.4       -0.4
 9  4      -1.1      -5.1       -0.3        0.4
 9  5     -13.3      -6.2       -0.0        0.1
 9  6       1.1       7.8        0.3       -0.0
 9  7       8.9       0.4       -0.0       -0.2
 9  8      -9.3      -1.5       -0.0        0.5
 9  9     -11.9       9.7       -0.4        0.2
10  0      -1.9       0.0        0.0        0.0
10  1      -6.2       3.4       -0.0       -0.0
10  2      -0.1      -0.2       -0.0        0.1
10  3       1.7       3.5        0.2       -0.3
10  4      -0.9       4.8       -0.1        0.1
10  5       0.6      -8.6       -0.2       -0.2
10  6      -0.9      -0.1       -0.0        0.1
10  7       1.9      -4.2       -0.1       -0.0
10  8       1.4      -3.4       -0.2       -0.1
10  9      -2.4      -0.1       -0.1        0.2
10 10      -3.9      -8.8       -0.0       -0.0
11  0       3.0       0.0       -0.0        0.0
11  1      -1.4      -0.0       -0.1       -0.0
11  2      -2.5       2.6       -0.0        0.1
11  3       2.4      -0.5        0.0        0.0
11  4      -0.9      -0.4       -0.0        0.2
11  5       0.3       0.6       -0.1       -0.0
11  6      -0.7      -0.2        0.0        0.0
11  7      -0.1      -1.7       -0.0        0.1
11  8       1.4      -1.6       -0.1       -0.0
11  9      -0.6      -3.0       -0.1       -0.1
11 10       0.2      -2.0       -0.1        0.0
11 11       3.1      -2.6       -0.1       -0.0
12  0      -2.0       0.0        0.0        0.0
12  1      -0.1      -1.2       -0.0       -0.0
12  2       0.5       0.5       -0.0        0.0
12  3       1.3       1.3        0.0       -0.1
12  4      -1.2      -1.8       -0.0        0.1
12  5       0.7       0.1       -0.0       -0.0
12  6       0.3       0.7        0.0        0.0
12  7       0.5      -0.1       -0.0       -0.0
12  8      -0.2       0.6        0.0        0.1
12  9      -0.5       0.2       -0.0       -0.0
12 10       0.1      -0.9       -0.0       -0.0
12 11      -1.1      -0.0       -0.0        0.0
12 12      -0.3       0.5       -0.1       -0.1
"""


def coefficients(year):
    """g[n][m], h[n][m] at `year`, Schmidt semi-normalised (nT)."""
    g = [[0.0] * (MAX_DEGREE + 1) for _ in range(MAX_DEGREE + 1)]
    h = [[0.0] * (MAX_DEGREE + 1) for _ in range(MAX_DEGREE + 1)]
    dt = year - MODEL_EPOCH
    for line in WMM2020.strip().splitlines():
        n, m, gnm, hnm, dg, dh = line.split()
        n, m = int(n), int(m)
        g[n][m] = float(gnm) + dt * float(dg)
        h[n][m] = float(hnm) + dt * float(dh)
    return g, h


def legendre(theta):
    """Schmidt semi-normalised P[n][m](cos theta) and dP/dtheta, by the usual recursion."""
    size = MAX_DEGREE + 1
    p = [[0.0] * size for _ in range(size)]
    dp = [[0.0] * size for _ in range(size)]
    c, s = math.cos(theta), math.sin(theta)
    p[0][0] = 1.0
    for n in range(1, size):
        for m in range(n + 1):
            if n == m:
                p[n][m] = s * p[n - 1][m - 1]
                dp[n][m] = s * dp[n - 1][m - 1] + c * p[n - 1][m - 1]
            elif n == 1:
                p[n][m] = c * p[n - 1][m]
                dp[n][m] = c * dp[n - 1][m] - s * p[n - 1][m]
            else:
                k = ((n - 1) ** 2 - m * m) / ((2 * n - 1) * (2 * n - 3))
                p[n][m] = c * p[n - 1][m] - k * p[n - 2][m]
                dp[n][m] = c * dp[n - 1][m] - s * p[n - 1][m] - k * dp[n - 2][m]
    # From Gauss normalisation to Schmidt semi-normalisation.
    factor = [[0.0] * size for _ in range(size)]
    for n in range(size):
        for m in range(n + 1):
            if m == 0:
                factor[n][m] = 1.0 if n == 0 else factor[n - 1][0] * (2 * n - 1) / n
            else:
                factor[n][m] = factor[n][m - 1] * math.sqrt((n - m + 1) * (2 if m == 1 else 1) / (n + m))
            p[n][m] *= factor[n][m]
            dp[n][m] *= factor[n][m]
    return p, dp


def declination_row(latitude_deg, g, h):
    """Declination (degrees east) at sea level for each whole longitude -180..179."""
    lat = math.radians(max(-POLE_STAND_IN_DEG, min(POLE_STAND_IN_DEG, latitude_deg)))
    # Geodetic to geocentric at height 0 on WGS 84.
    a2, b2 = WGS84_A_KM ** 2, WGS84_B_KM ** 2
    sin_lat, cos_lat = math.sin(lat), math.cos(lat)
    rho = math.sqrt(a2 * cos_lat ** 2 + b2 * sin_lat ** 2)
    r = math.sqrt((a2 * a2 * cos_lat ** 2 + b2 * b2 * sin_lat ** 2) / rho ** 2)
    cd = (rho) / r                       # cos of (geodetic - geocentric)
    sd = (a2 - b2) * cos_lat * sin_lat / (rho * r)
    sin_gc = sin_lat * cd - cos_lat * sd  # sine of the geocentric latitude
    cos_gc = cos_lat * cd + sin_lat * sd
    theta = math.atan2(cos_gc, sin_gc)    # colatitude
    p, dp = legendre(theta)
    sin_theta = math.sin(theta)

    # Per order m, the longitude-independent sums of the three components: north (X'), east
    # (Y, before the division by sin theta) and down (Z'), each with its g and h part.
    terms = []
    for m in range(MAX_DEGREE + 1):
        xg = xh = yg = yh = zg = zh = 0.0
        for n in range(max(m, 1), MAX_DEGREE + 1):
            ratio = (REFERENCE_RADIUS_KM / r) ** (n + 2)
            xg += ratio * g[n][m] * dp[n][m]
            xh += ratio * h[n][m] * dp[n][m]
            yg += ratio * m * g[n][m] * p[n][m]
            yh += ratio * m * h[n][m] * p[n][m]
            zg -= ratio * (n + 1) * g[n][m] * p[n][m]
            zh -= ratio * (n + 1) * h[n][m] * p[n][m]
        terms.append((m, xg, xh, yg, yh, zg, zh))

    row = []
    for lon in range(-180, 180):
        phi = math.radians(lon)
        x_gc = y_sum = z_gc = 0.0
        for m, xg, xh, yg, yh, zg, zh in terms:
            cm, sm = math.cos(m * phi), math.sin(m * phi)
            x_gc += xg * cm + xh * sm
            y_sum += yg * sm - yh * cm
            z_gc += zg * cm + zh * sm
        # Rotate from the geocentric to the geodetic frame.
        x = x_gc * cd + z_gc * sd
        y = y_sum / sin_theta
        row.append(math.degrees(math.atan2(y, x)))
    return row


def build_grid():
    g, h = coefficients(MODEL_YEAR)
    values = {}
    for lat in range(-90, 91):
        for lon, decl in zip(range(-180, 180), declination_row(lat, g, h)):
            values[(lat, lon)] = decl
    out = bytearray(HEADER_BYTES)
    out[: len(HEADER_TAG)] = HEADER_TAG
    for east in range(360):
        lon = east if east < 180 else east - 360
        for lat in range(-90, 91):
            units = int(round(values[(lat, lon)] / DEGREES_PER_UNIT))
            out += struct.pack("<h", max(-32768, min(32767, units)))
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the host folder")
    args = parser.parse_args()
    target = os.path.join(args.root, "Scenery", "BASE", "Scenery", "magdec.bgl")
    if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(__file__):
        return 0
    os.makedirs(os.path.dirname(target), exist_ok=True)
    data = build_grid()
    temporary = target + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
