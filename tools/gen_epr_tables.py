#!/usr/bin/python3
"""Writes the autoflight's four EPR limit tables as a C++ header.

    /usr/bin/python3 tools/gen_epr_tables.py [--out gauge/guidance]

The thrust limits of the take-off (TO), go-around (GA), climb (CLB) and maximum continuous (MCT)
ratings are tables of EPR x 100 by total air temperature (rows, the hottest first, 5 deg C
apart) and altitude (columns). Only each table's hottest and coldest rows are fixed figures;
every row between them is interpolated linearly over temperature, column by column, and rounded
to the nearest whole hundredth. The generated file says so in its opening comment.
"""
import argparse
import pathlib

# name, rows, hottest row, coldest row, what the rows and columns are
TABLES = [
    ("kMctEprTable", 27,
     [145, 145, 144, 144, 142, 142, 139, 137, 136, 137, 136],
     [175, 173, 173, 174, 175, 175, 177, 180, 178, 179, 181],
     "MCT: 27 rows from +60 down to -70 deg C, 11 columns"),
    ("kToEprTable", 23,
     [155, 154, 154, 154, 154, 154, 153, 153, 153, 152],
     [169, 170, 171, 172, 173, 174, 175, 175, 175, 175],
     "TO: 23 rows from +60 down to -50 deg C, 10 columns of 1000 ft from -1000 ft"),
    ("kClbEprTable", 18,
     [139, 138, 137, 138, 137, 137, 136, 136, 136, 136],
     [155, 159, 163, 162, 166, 169, 172, 172, 174, 178],
     "CLB: 18 rows from +60 down to -25 deg C, 10 columns"),
    ("kGaEprTable", 11,
     [160, 160, 160, 160, 159, 159, 159, 158, 158],
     [169, 169, 171, 172, 173, 174, 174, 174, 174],
     "GA: 11 rows from +50 down to 0 deg C, 9 columns of 1000 ft"),
]


def rows_of(count, hottest, coldest):
    rows = []
    for r in range(count):
        share = r / (count - 1)
        rows.append([int(h + (c - h) * share + 0.5) for h, c in zip(hottest, coldest)])
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="gauge/guidance")
    args = parser.parse_args()
    out = [
        "// The EPR limit tables of the thrust ratings (EPR x 100), the hottest row first, 5 deg C",
        "// apart; read only by the thrust limits of the autoflight.",
        "//",
        "// Written by tools/gen_epr_tables.py; edit it there and run it again rather than this file.",
        "// Each table's first (hottest) and last (coldest) rows are fixed figures; the rows between",
        "// them are interpolated linearly over temperature, column by column, and rounded.",
        "#pragma once",
        "",
        "#include <array>",
        "#include <cstdint>",
        "",
    ]
    for name, count, hottest, coldest, what in TABLES:
        cols = len(hottest)
        out.append(f"// {what}.")
        out.append(f"inline constexpr std::array<std::array<int32_t, {cols}>, {count}> {name} = {{{{")
        for row in rows_of(count, hottest, coldest):
            out.append("    {" + ", ".join(str(v) for v in row) + "},")
        out.append("}};")
        out.append("")
    path = pathlib.Path(args.out) / "afcas_epr_tables.h"
    path.write_text("\n".join(out))
    print(f"wrote {path}")


if __name__ == "__main__":
    main()
