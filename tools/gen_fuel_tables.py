#!/usr/bin/python3
"""Writes the sample fuel tables of the configuration program, one per body length.

Run by hand; the output is committed under data/quenloft/fuel/:

    /usr/bin/python3 tools/gen_fuel_tables.py [--out data/quenloft/fuel]

The figures come from a simple monotone fuel model, not from any aircraft's data:

    fuel (kg) = climb and descent allowance
              + cruise rate at the level (kg per air mile) x air distance
    cruise rate  = base rate x (1 + 1.2 % for every 1000 ft below FL350)
    air distance = ground distance x true airspeed / (true airspeed + tailwind)

so a figure grows with the distance, with the headwind and with a lower level. Two kinds of
gap are left on purpose, as the planner has to cope with both:
  - a short trip cannot climb high: its row ends after the highest level it reaches
    (FL270 at 100 NM, FL310 at 150 NM, every level from 200 NM on);
  - a long trip is not flown low: from 1000 NM on the lowest levels hold 0.

File layout (INI text): sections Wind_0, Wind_Tail40 and Wind_Head40; key = the distance in
NM, four digits below 1000; value = one cell per level FL130, FL150, ... FL350, each four
digits (kilograms) and one blank, the last cell without the blank.
"""

import argparse
import os
import sys

LEVELS_FT = [13000 + 2000 * k for k in range(12)]
TRIP_NM = list(range(100, 500, 25)) + list(range(500, 1200, 50)) + list(range(1200, 2400, 100))
WINDS = [("Wind_0", 0), ("Wind_Tail40", 40), ("Wind_Head40", -40)]
TRUE_AIRSPEED_KT = 430.0
RATE_PER_1000FT_BELOW_TOP = 0.012

BODIES = {
    "Vesk_fuel.ini": {"name": "short body", "base_rate": 2.7, "allowance": 350.0},
    "Zarn_fuel.ini": {"name": "long body", "base_rate": 3.2, "allowance": 420.0},
}


def highest_level(distance_nm):
    """The highest level a trip of this length reaches."""
    return min(35000, 19000 + 80 * distance_nm)


def lowest_level(distance_nm):
    """The lowest level with a figure; long trips are not planned low."""
    if distance_nm < 1000:
        return 13000
    return 13000 + 2000 * ((distance_nm - 900 + 199) // 200)


def fuel_kg(body, distance_nm, level_ft, tailwind_kt):
    rate = body["base_rate"] * (1.0 + RATE_PER_1000FT_BELOW_TOP * (35000 - level_ft) / 1000.0)
    air_nm = distance_nm * TRUE_AIRSPEED_KT / (TRUE_AIRSPEED_KT + tailwind_kt)
    return int(round(body["allowance"] + rate * air_nm))


def row(body, distance_nm, tailwind_kt):
    cells = []
    for level in LEVELS_FT:
        if level > highest_level(distance_nm):
            break
        figure = 0 if level < lowest_level(distance_nm) else fuel_kg(body, distance_nm, level, tailwind_kt)
        if figure > 9999:
            sys.exit("figure of %d kg does not fit four digits" % figure)
        cells.append("%04d" % figure)
    return " ".join(cells)


def table(file_name, body):
    lines = [
        "; Fuel table of the %s: trip fuel in kg by distance (key, NM) and level" % body["name"],
        "; (cells FL130 .. FL350). Made by tools/gen_fuel_tables.py from a simple monotone",
        "; fuel model for trying the planner; not an aircraft's data.",
    ]
    for section, wind in WINDS:
        lines.append("[%s]" % section)
        for distance in TRIP_NM:
            key = "%04d" % distance if distance < 1000 else str(distance)
            lines.append("%s=%s" % (key, row(body, distance, wind)))
    return "\r\n".join(lines) + "\r\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "data", "quenloft", "fuel"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for file_name, body in BODIES.items():
        path = os.path.join(args.out, file_name)
        text = table(file_name, body)
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if old != text.encode("ascii"):
            with open(path, "wb") as f:
                f.write(text.encode("ascii"))


if __name__ == "__main__":
    main()
