#!/usr/bin/env python3
"""Peak memory of a long simhost run.

Runs the stand-in host on the sample panel and pilot script for many frames (2,000,000 unless
told otherwise, about 31 hours of simulated time at 18 frames a second) and reads the peak
resident memory of the run from the kernel's account of the finished child. Prints the figure
and exits 1 when it is above the limit (100 MB), or when the run itself failed, so that CI can
run it as a check:

    tools/simhost_memory.py --build build/release
    tools/simhost_memory.py --build build/release --frames 100000 --limit-mb 60

Pictures go to a temporary folder that is removed afterwards.
"""

import argparse
import os
import resource
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/release", help="the build folder holding simhost and hostroot")
    parser.add_argument("--frames", type=int, default=2_000_000, help="frames to run")
    parser.add_argument("--limit-mb", type=float, default=100.0, help="the highest peak allowed, in megabytes")
    args = parser.parse_args()
    if args.frames < 0:
        parser.error("--frames must not be negative")

    simhost = os.path.join(args.build, "simhost")
    root = os.path.join(args.build, "hostroot")
    script = os.path.join(root, "panel", "pilot.script")
    for path in (simhost, script):
        if not os.path.exists(path):
            print(f"simhost_memory: {path} not found; build the release preset first", file=sys.stderr)
            return 1

    with tempfile.TemporaryDirectory(prefix="simhost-memory-") as out:
        environment = dict(os.environ, ALSOFT_DRIVERS="null")
        run = subprocess.run([simhost, "--root", root, "--script", script, "--frames", str(args.frames), "--out", out],
                             env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    # ru_maxrss of the children is in kilobytes on Linux; simhost is the only child.
    peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0
    if run.returncode != 0:
        print(run.stdout, end="", file=sys.stderr)
        print(f"simhost_memory: simhost ended with exit code {run.returncode}", file=sys.stderr)
        return 1
    verdict = "within" if peak_mb <= args.limit_mb else "above"
    print(f"simhost_memory: {args.frames} frames, peak {peak_mb:.1f} MB ({verdict} the limit of {args.limit_mb:g} MB)")
    return 0 if peak_mb <= args.limit_mb else 1


if __name__ == "__main__":
    sys.exit(main())
