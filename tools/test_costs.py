#!/usr/bin/env python3
"""Writes tests/test_costs.txt from the times of the last ctest run of a build.

ctest keeps the time each of its tests took in <build>/Testing/Temporary/CTestCostData.txt. Our
ctest tests are a program's suites, the long ones split into shards ("test_host:WholeFlight",
"test_guidance:IlsApproach[2/3]"); this adds the shards of a suite back together and writes the
suites that take longer than --min seconds, so that the next fresh build splits and orders them
(tests/runner/discover_suites.cmake). Run it after a full `make test` on a quiet machine:

    python3 tools/test_costs.py --build build/debug
"""
import argparse
import math
import pathlib
import re
import sys

HEADER = """\
# The sanitized build's time of each test suite that takes longer than a few seconds, in whole
# seconds on a quiet machine: "<program> <suite> <seconds>". ctest starts the long suites first
# and splits them into shards of about twelve seconds (tests/runner/discover_suites.cmake).
# Written by tools/test_costs.py from a whole run; a suite not listed counts a second a test.
"""


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/debug", help="the build folder of the last ctest run")
    parser.add_argument("--out", default="tests/test_costs.txt")
    parser.add_argument("--min", type=float, default=3.0, help="leave out suites shorter than this")
    args = parser.parse_args()

    data = pathlib.Path(args.build) / "Testing" / "Temporary" / "CTestCostData.txt"
    if not data.is_file():
        print(f"test_costs: {data} not found: run the tests first", file=sys.stderr)
        return 1
    totals: dict[tuple[str, str], float] = {}
    for line in data.read_text().splitlines():
        if line.startswith("---"):
            break  # the failed tests' list follows
        match = re.match(r"^(test_\w+):(\S+?)(\[\d+/\d+\])? \d+ ([0-9.]+)$", line)
        if match:
            key = (match.group(1), match.group(2))
            totals[key] = totals.get(key, 0.0) + float(match.group(4))
    lines = [f"{program} {suite} {math.ceil(seconds)}"
             for (program, suite), seconds in sorted(totals.items()) if seconds >= args.min]
    pathlib.Path(args.out).write_text(HEADER + "\n".join(lines) + "\n")
    print(f"test_costs: {len(lines)} suites of {len(totals)} written to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
