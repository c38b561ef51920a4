#!/usr/bin/env python3
"""Writes sample panel-link frames, built field by field with the struct module, for the frame
codec's tests (tests/core/ic_frame_test.cpp), which decode each one to the fields listed here and
encode it back byte for byte.

    python3 tools/gen_link_frames.py [--out tests/core/ic_frame_data]

A frame is 1063 bytes, little-endian and packed: take-controls flag (B), 32 command entries
(ii: number, mouse index), command count (B), 32 key-event entries (iI: id, value), key-event
count (B), five control words (h: elevator, aileron, rudder, throttle, trim), pointer flag (B),
pointer x and y (f), six EFIS bytes (b b b b B B), one unused byte, the 36-byte position block
(q q q i i i: latitude, longitude, altitude, pitch, bank, heading) and the 486-byte shared state
(60 doubles, then H at byte 480 and I at byte 482).
"""
import argparse
import pathlib
import struct

FRAME_BYTES = 1063
ENTRIES = 32
LAT_UNITS_PER_DEGREE = 10001750.0 * 2**32 / 90.0
LON_UNITS_PER_DEGREE = 2**64 / 360.0
ALT_UNITS_PER_METRE = 2**32


def entries(pairs, signed_value):
    fmt = "<ii" if signed_value else "<iI"
    padded = list(pairs) + [(0, 0)] * (ENTRIES - len(pairs))
    return b"".join(struct.pack(fmt, a, b) for a, b in padded)


def position(lat_deg, lon_deg, alt_m, pitch, bank, heading):
    return struct.pack(
        "<qqqiii",
        round(lat_deg * LAT_UNITS_PER_DEGREE),
        round(lon_deg * LON_UNITS_PER_DEGREE),
        round(alt_m * ALT_UNITS_PER_METRE),
        pitch,
        bank,
        heading,
    )


def shared_state(values, word_02b8, word_02b4):
    assert len(values) == 60
    return struct.pack("<60dHI", *values, word_02b8, word_02b4)


def frame(take=0, commands=(), command_count=None, keys=(), key_count=None, words=(0, 0, 0, 0, 0),
          pointer=(0, 0.0, 0.0), efis=(0, 0, 0, 0, 0, 0), pos=bytes(36), shared=bytes(486)):
    data = struct.pack("<B", take)
    data += entries(commands, True)
    data += struct.pack("<B", len(commands) if command_count is None else command_count)
    data += entries(keys, False)
    data += struct.pack("<B", len(keys) if key_count is None else key_count)
    data += struct.pack("<5h", *words)
    data += struct.pack("<Bff", *pointer)
    data += struct.pack("<bbbbBB", *efis)
    data += b"\x00"
    data += pos + shared
    assert len(data) == FRAME_BYTES, len(data)
    return data


FRAMES = {
    # Nothing queued, no controls: every field 0.
    "empty": frame(),
    # The leader in flight: a few commands and key events, its controls, position and host values.
    "leader": frame(
        commands=[(27, 1), (351, 2), (511, 6)],
        keys=[(65700, 1), (66000, 0xFFFFC000)],
        words=(-16384, 1200, 16384, 9000, -300),
        pointer=(1, 0.25, 0.75),
        efis=(6, 3, 1, 125, 255, 120),
        pos=position(45.5, -73.25, 1000.0, -1000, 2000, 0x40000000),
        shared=shared_state([1000.0 + 0.5 * i for i in range(60)], 0x1234, 0xCAFEF00D),
    ),
    # The follower takes the controls with full queues.
    "take_controls": frame(
        take=1,
        commands=[(1 + i, i % 7) for i in range(ENTRIES)],
        keys=[(65536 + 300 + i, i) for i in range(ENTRIES)],
        words=(16384, -16384, 0, 16383, 16384),
        efis=(0, 0, 0, 0, 0, 0),
        shared=shared_state([-1.0e300 if i % 2 else 1.0e-300 for i in range(60)], 0xFFFF, 0xFFFFFFFF),
    ),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=str(pathlib.Path(__file__).resolve().parent.parent / "tests/core/ic_frame_data"))
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for name, data in FRAMES.items():
        (out / f"{name}.bin").write_bytes(data)
        print(f"{out / name}.bin")


if __name__ == "__main__":
    main()
