#!/usr/bin/python3
"""Writes the performance tables of both body lengths as C++ sources.

    /usr/bin/python3 tools/gen_perf_tables.py [--out gauge/fms] [--report]

The flight management system predicts from tables compiled into the module (gauge/fms/perf.h
gives their shapes). This generator fills them from a small total-energy model of each body
length:

- the standard atmosphere with an ISA deviation (pressure altitude, temperature offset);
- a drag polar CD = CD0 + k CL^2 with a compressibility rise above a critical Mach that falls
  with the lift coefficient;
- maximum climb thrust lapsing with density and Mach, less above ISA + 10 (flat rating); idle
  thrust a fixed share of it;
- fuel flow = TSFC x thrust, the TSFC growing with Mach and the square root of the temperature
  ratio;
- climb and descent integrated in steps of specific energy (h + V^2 / 2g): the excess power
  (T - D) V / (m g) gives the rate, the schedule (250 kt below 10000 ft, then 280 kt / Mach 0.70
  in climb and cruise; each descent column's CAS with its Mach by the CAS/Mach rule) gives the
  speed change, and the fuel burnt lightens the aircraft on the way.

A weight whose rate of climb falls below 300 ft/min cannot reach the rows above: they hold 0.

The model is then calibrated so that every figure the system fixes comes out exactly: each
quantity is multiplied by a correction surface that is 1 x (fixed figure / model figure) at the
fixed cells and interpolated linearly in weight band and row (or speed column) between them.
The short body's fixed figures set the surfaces; the long body uses them too, times one more
factor wherever one of its own figures is fixed. The factors are printed with --report and
written into each source's opening comment; the script stops when the calibrated tables are
not monotone where physics says they must be (more weight or heat, more time and fuel; higher,
more distance).

Sources are rewritten only when their text changes.
"""

import argparse
import math
import os
import sys

# ---------------------------------------------------------------------------------------------
# Atmosphere
# ---------------------------------------------------------------------------------------------

G = 9.80665
R_AIR = 287.053
GAMMA = 1.4
P0 = 101325.0
T0 = 288.15
A0_KT = 661.4786
FT = 0.3048
KT = 1852.0 / 3600.0
NM = 1852.0


def isa_temperature_k(h_ft):
    """ISA temperature (K) at a pressure altitude, constant above the tropopause."""
    return T0 - 0.0019812 * min(h_ft, 36089.0)


def pressure_ratio(h_ft):
    if h_ft <= 36089.0:
        return (1.0 - 6.8755856e-6 * h_ft) ** 5.2558797
    return 0.2233609 * math.exp(-4.806346e-5 * (h_ft - 36089.0))


def air(h_ft, dev):
    """Static pressure (Pa), temperature (K), density (kg/m3) and speed of sound (m/s)."""
    p = P0 * pressure_ratio(h_ft)
    t = isa_temperature_k(h_ft) + dev
    return p, t, p / (R_AIR * t), math.sqrt(GAMMA * R_AIR * t)


def mach_of_cas(cas_kt, h_ft):
    qc = P0 * ((1.0 + 0.2 * (cas_kt / A0_KT) ** 2) ** 3.5 - 1.0)
    p = P0 * pressure_ratio(h_ft)
    return math.sqrt(5.0 * ((qc / p + 1.0) ** (2.0 / 7.0) - 1.0))


def cas_of_mach(mach, h_ft):
    p = P0 * pressure_ratio(h_ft)
    qc = p * ((1.0 + 0.2 * mach * mach) ** 3.5 - 1.0)
    return A0_KT * math.sqrt(5.0 * ((qc / P0 + 1.0) ** (2.0 / 7.0) - 1.0))


def schedule_mach(cas_kt, mach_limit, h_ft):
    """The Mach flown on a CAS/Mach schedule: the CAS, or the Mach above the crossover."""
    return min(mach_of_cas(cas_kt, h_ft), mach_limit)


# ---------------------------------------------------------------------------------------------
# Aircraft model
# ---------------------------------------------------------------------------------------------

class Body:
    def __init__(self, name, wing_m2, cd0, k, thrust_n, tsfc0, idle_share, idle_flow_kgh,
                 climb_weights, cruise_weights, hold_weights, descent_weight):
        self.name = name
        self.wing_m2 = wing_m2
        self.cd0 = cd0
        self.k = k
        self.thrust_n = thrust_n          # sea-level static maximum climb thrust per engine
        self.tsfc0 = tsfc0                # kg/N/h at Mach 0, sea-level temperature
        self.idle_share = idle_share      # idle thrust as a share of the climb thrust
        self.idle_flow_kgh = idle_flow_kgh  # idle fuel flow per engine at sea level
        self.climb_weights = climb_weights
        self.cruise_weights = cruise_weights
        self.hold_weights = hold_weights
        self.descent_weight = descent_weight

    def drag(self, mass, h_ft, dev, tas):
        _, _, rho, a = air(h_ft, dev)
        q = 0.5 * rho * tas * tas
        cl = mass * G / (q * self.wing_m2)
        mach = tas / a
        m_crit = 0.77 - 0.1 * cl
        wave = 20.0 * max(0.0, mach - m_crit) ** 2
        return q * self.wing_m2 * (self.cd0 + self.k * cl * cl + wave)

    def climb_thrust(self, h_ft, dev, mach):
        _, _, rho, _ = air(h_ft, dev)
        sigma = rho / 1.225
        flat = 1.0 - 0.012 * max(0.0, dev - 10.0)
        return self.thrust_n * sigma ** 0.7 * (1.0 - 0.25 * mach) * flat

    def tsfc(self, h_ft, dev, mach):
        _, t, _, _ = air(h_ft, dev)
        return self.tsfc0 * (1.0 + 0.5 * mach) * math.sqrt(t / T0)


ENGINES = 2
SHORT = Body("short", 93.5, 0.0235, 0.050, 45000.0, 0.0508, 0.12, 300.0,
             climb_weights=[27000 + 2000 * b for b in range(9)],
             cruise_weights=[27000 + 2000 * b for b in range(9)],
             hold_weights=[25000 + 2000 * b for b in range(8)],
             descent_weight=32000)
# The long body climbs by bands of 2000 kg from 30000 kg (its climb band rule).
LONG = Body("long", 93.5, 0.0250, 0.050, 47000.0, 0.0508, 0.12, 310.0,
            climb_weights=[31000 + 2000 * b for b in range(9)],
            cruise_weights=[27000 + 2000 * b for b in range(9)],
            hold_weights=[25000 + 2000 * b for b in range(8)],
            descent_weight=37000)

TEMP_DEVIATIONS = [-10.0, 0.0, 10.0, 20.0]       # the four ISA bands
LEVEL_ROWS = [11000 + 2000 * r for r in range(13)]
DESCENT_SPEEDS = [220, 250, 280, 310]
DESCENT_ROWS = [35000 - 1000 * k for k in range(34)]
HOLD_ALTITUDES = [1500, 6500, 11500, 16500]      # 1500 ft above the elevation bands
CEILING_RATE_FPM = 300.0
SPEED_LIMIT_KT = 250.0
SPEED_LIMIT_FT = 10000.0
CLIMB_CAS_KT = 280.0
CLIMB_MACH = 0.70
TAKEOFF_CAS_KT = 160.0
STEP_FT = 50.0


def climb_tas(h_ft, dev, above_limit):
    """TAS (m/s) on the climb schedule: from the take-off speed to 250 kt by 3000 ft and 250 kt
    up to 10000 ft; above it (after the acceleration) 280 kt and then Mach 0.70."""
    if above_limit:
        mach = schedule_mach(CLIMB_CAS_KT, CLIMB_MACH, h_ft)
    else:
        cas = TAKEOFF_CAS_KT + (SPEED_LIMIT_KT - TAKEOFF_CAS_KT) * min(h_ft / 3000.0, 1.0)
        mach = mach_of_cas(cas, h_ft)
    return mach * air(h_ft, dev)[3]


def climb_profile(body, mass0, dev):
    """Cumulative distance (NM), time (min) and fuel (kg) from the ground to each level row;
    None for the rows the weight cannot reach."""
    state = {"mass": mass0, "dist": 0.0, "time": 0.0, "fuel": 0.0}

    def step(h1, h2, v1, v2):
        hm, vm = (h1 + h2) / 2.0, (v1 + v2) / 2.0
        mach = vm / air(hm, dev)[3]
        thrust = body.climb_thrust(hm, dev, mach)
        mass = state["mass"]
        excess = ENGINES * thrust - body.drag(mass, hm, dev, vm)
        if excess <= 0.0:
            return False
        d_energy = (h2 - h1) * FT + (v2 * v2 - v1 * v1) / (2.0 * G)
        dt = d_energy * mass * G / (excess * vm)
        if h2 > h1 and (h2 - h1) / (dt / 60.0) < CEILING_RATE_FPM:
            return False
        burnt = ENGINES * body.tsfc(hm, dev, mach) * thrust * dt / 3600.0
        state["dist"] += vm * dt / NM
        state["time"] += dt
        state["fuel"] += burnt
        state["mass"] -= burnt
        return True

    rows = []
    h = 0.0
    above = False
    for row_ft in LEVEL_ROWS:
        while h < row_ft - 1e-6:
            if h >= SPEED_LIMIT_FT and not above:
                # Level acceleration from 250 kt to the climb speed at 10000 ft.
                if not step(h, h, climb_tas(h, dev, False), climb_tas(h, dev, True)):
                    return rows + [None] * (len(LEVEL_ROWS) - len(rows))
                above = True
            h2 = min(h + STEP_FT, row_ft)
            if not above:
                h2 = min(h2, SPEED_LIMIT_FT)
            if not step(h, h2, climb_tas(h, dev, above), climb_tas(h2, dev, above)):
                return rows + [None] * (len(LEVEL_ROWS) - len(rows))
            h = h2
        rows.append((state["dist"], state["time"] / 60.0, state["fuel"]))
    return rows


def cruise_row(body, h_ft, dev):
    """TAS (kt) and fuel flow per engine (kg/h) by weight band at 280 kt / Mach 0.70."""
    mach = schedule_mach(CLIMB_CAS_KT, CLIMB_MACH, h_ft)
    tas = mach * air(h_ft, dev)[3]
    flows = []
    for mass in body.cruise_weights:
        drag = body.drag(mass, h_ft, dev, tas)
        flows.append(body.tsfc(h_ft, dev, mach) * drag / ENGINES)
    return tas / KT, flows


def descent_column(body, cas_kt):
    """Per descent row: distance (NM) and time (min) down to 2000 ft, fuel (kg), TAS x 10 (kt)
    and descent rate (ft/min), at idle on the column's CAS/Mach schedule."""
    mach_limit = min((cas_kt - 280.0) / 600.0 + 0.7, 0.75)
    mass = body.descent_weight

    def tas_at(h):
        return schedule_mach(cas_kt, mach_limit, h) * air(h, 0.0)[3]

    def rate_at(h):
        tas = tas_at(h)
        mach = tas / air(h, 0.0)[3]
        idle = body.idle_share * body.climb_thrust(h, 0.0, mach)
        power = (body.drag(mass, h, 0.0, tas) - ENGINES * idle) * tas / (mass * G)
        # Share of the energy that goes into height: d(V^2/2g)/dh from the schedule.
        dv_dh = (tas_at(h + 10.0) - tas_at(h - 10.0)) / (20.0 * FT)
        return power / (1.0 + tas * dv_dh / G) / FT * 60.0

    rows = {}
    dist, time_min, fuel = 0.0, 0.0, 0.0
    h = 2000.0
    rows[2000] = (0.0, 0.0, 0.0, tas_at(h) / KT * 10.0, rate_at(h))
    while h < 35000.0 - 1e-6:
        h2 = h + STEP_FT
        hm = (h + h2) / 2.0
        rate = rate_at(hm)
        dt_min = STEP_FT / rate
        sigma = air(hm, 0.0)[2] / 1.225
        dist += tas_at(hm) / KT * dt_min / 60.0
        time_min += dt_min
        fuel += ENGINES * body.idle_flow_kgh * sigma ** 0.5 * dt_min / 60.0
        h = h2
        if abs(h - round(h / 1000.0) * 1000.0) < 1e-6:
            rows[int(round(h))] = (dist, time_min, fuel, tas_at(h) / KT * 10.0, rate_at(h))
    return [rows[h] for h in DESCENT_ROWS]


def holding_block(body, h_ft):
    """Fuel flow per engine (kg/h) and holding CAS (kt) by weight band at the minimum-drag speed."""
    out = []
    for mass in body.hold_weights:
        _, _, rho, a = air(h_ft, 0.0)
        cl = math.sqrt(body.cd0 / body.k)
        tas = math.sqrt(2.0 * mass * G / (rho * body.wing_m2 * cl))
        mach = tas / a
        drag = body.drag(mass, h_ft, 0.0, tas)
        out.append((body.tsfc(h_ft, 0.0, mach) * drag / ENGINES, cas_of_mach(mach, h_ft)))
    return out


# ---------------------------------------------------------------------------------------------
# Fixed figures and calibration
# ---------------------------------------------------------------------------------------------

# Climb, short body, ISA band 0: {(row, weight band): (distance, time, fuel)}.
CLIMB_FIXED_SHORT = {(0, 0): (11, 4, 255), (0, 4): (15, 5, 350), (0, 8): (20, 6, 462),
                     (12, 0): (73, 13, 713), (12, 8): (160, 28, 1469)}
CLIMB_FIXED_LONG = {(0, 0): (13, 4, 297)}
# Cruise, short body, ISA band 0: {row: (TAS, flow band 0, flow band 8)}.
CRUISE_FIXED_SHORT = {0: (321, 925, 1034), 12: (394, 645, 876)}
# Descent, short body: {(column, row): (distance, time, fuel, TAS x 10, rate)}.
DESCENT_FIXED_SHORT = {(0, 0): (99.5, 21, 200, 3747, 2500), (0, 33): (0, 0, 0, 2235, 769.23),
                       (3, 0): (63.5, 10, 100, 4296, 3750)}
HOLD_FIXED_SHORT = [589, 623, 642, 667, 699, 734, 768, 802]   # elevation band 0
HOLD_FIXED_LONG = (747, 987)                                   # elevation band 0, bands 0 and 7
MAX_LEVEL = {
    "short": [[350, 350, 350, 350], [350, 350, 350, 350], [350, 350, 350, 350],
              [350, 350, 350, 250], [350, 350, 260, 250], [350, 330, 250, 230]],
    "long": [[350, 350, 350, 350], [350, 350, 350, 350], [350, 350, 350, 350],
             [350, 350, 350, 350], [350, 350, 350, 330], [350, 350, 350, 260]],
}


def lerp(a, b, x):
    return a + (b - a) * x


def weight_profile(points, band):
    """Piecewise-linear value over the weight bands through {band: value}."""
    keys = sorted(points)
    if band <= keys[0]:
        return points[keys[0]]
    for lo, hi in zip(keys, keys[1:]):
        if band <= hi:
            return lerp(points[lo], points[hi], (band - lo) / (hi - lo))
    return points[keys[-1]]


class Tables:
    pass


def model(body):
    t = Tables()
    t.climb = [[climb_profile(body, m, dev) for m in body.climb_weights] for dev in TEMP_DEVIATIONS]
    t.cruise = [[cruise_row(body, h, dev) for h in LEVEL_ROWS] for dev in TEMP_DEVIATIONS]
    t.descent = [descent_column(body, v) for v in DESCENT_SPEEDS]
    t.holding = [holding_block(body, h) for h in HOLD_ALTITUDES]
    return t


def climb_surface(short_model):
    """Correction factors [row][weight band][quantity] from the short body's fixed climb cells."""
    band0 = short_model.climb[0]
    ratio = {}
    for (row, wb), fixed in CLIMB_FIXED_SHORT.items():
        ratio[(row, wb)] = [fixed[q] / band0[wb][row][q] for q in range(3)]
    surface = []
    for row in range(13):
        per_band = []
        for wb in range(9):
            x = row / 12.0
            values = []
            for q in range(3):
                bottom = weight_profile({b: ratio[(0, b)][q] for b in (0, 4, 8)}, wb)
                top = weight_profile({b: ratio[(12, b)][q] for b in (0, 8)}, wb)
                values.append(lerp(bottom, top, x))
            per_band.append(values)
        surface.append(per_band)
    return surface


def cruise_surface(short_model):
    """Correction factors [row][element 0..9] from the short body's fixed cruise cells."""
    band0 = short_model.cruise[0]
    ends = {}
    for row, (tas, low, high) in CRUISE_FIXED_SHORT.items():
        model_tas, flows = band0[row]
        ends[row] = (tas / model_tas, low / flows[0], high / flows[8])
    surface = []
    for row in range(13):
        x = row / 12.0
        tas_f = lerp(ends[0][0], ends[12][0], x)
        flow = [lerp(lerp(ends[0][1], ends[0][2], wb / 8.0), lerp(ends[12][1], ends[12][2], wb / 8.0), x)
                for wb in range(9)]
        surface.append([tas_f] + flow)
    return surface


def descent_surface(short_model):
    """Correction factors [column][row][element]. TAS and rate: bilinear between rows 0 and 33
    (column 3's row 33 takes column 0's factor); distance, time and fuel: one factor a column."""
    cols = short_model.descent
    surface = []
    f = {}
    for (col, row), fixed in DESCENT_FIXED_SHORT.items():
        f[(col, row)] = [fixed[e] / cols[col][row][e] if cols[col][row][e] != 0 else 1.0 for e in range(5)]
    f[(3, 33)] = f[(0, 33)]
    for col in range(4):
        c = col / 3.0
        per_row = []
        for row in range(34):
            x = row / 33.0
            values = []
            for e in range(5):
                if e <= 2:
                    values.append(lerp(f[(0, 0)][e], f[(3, 0)][e], c))
                else:
                    values.append(lerp(lerp(f[(0, 0)][e], f[(3, 0)][e], c), lerp(f[(0, 33)][e], f[(3, 33)][e], c), x))
            per_row.append(values)
        surface.append(per_row)
    return surface


def holding_surface(short_model):
    return [HOLD_FIXED_SHORT[wb] / short_model.holding[0][wb][0] for wb in range(8)]


def calibrate(body, m, surfaces, own):
    climb_s, cruise_s, descent_s, hold_s = surfaces
    t = Tables()
    t.climb = []
    for tb in range(4):
        rows = []
        for row in range(13):
            bands = []
            for wb in range(9):
                cell = m.climb[tb][wb][row]
                if cell is None:
                    bands.append((0, 0, 0))
                    continue
                bands.append(tuple(int(round(cell[q] * climb_s[row][wb][q] * own["climb"][q])) for q in range(3)))
            rows.append(bands)
        t.climb.append(rows)
    t.cruise = []
    for tb in range(4):
        rows = []
        for row in range(13):
            tas, flows = m.cruise[tb][row]
            rows.append([int(round(tas * cruise_s[row][0]))] +
                        [int(round(flows[wb] * cruise_s[row][wb + 1])) for wb in range(9)])
        t.cruise.append(rows)
    t.descent = []
    for col in range(4):
        rows = []
        for row in range(34):
            rows.append([round(m.descent[col][row][e] * descent_s[col][row][e], 2) for e in range(5)])
        t.descent.append(rows)
    t.holding = []
    for eb in range(4):
        t.holding.append([(int(round(m.holding[eb][wb][0] * hold_s[wb] * own["hold"][wb])),
                           int(round(m.holding[eb][wb][1]))) for wb in range(8)])
    t.max_level = MAX_LEVEL[body.name]
    return t


def long_own_factors(long_model, surfaces):
    climb_s, _, _, hold_s = surfaces
    cell = long_model.climb[0][0][0]
    climb = [CLIMB_FIXED_LONG[(0, 0)][q] / (cell[q] * climb_s[0][0][q]) for q in range(3)]
    low = HOLD_FIXED_LONG[0] / (long_model.holding[0][0][0] * hold_s[0])
    high = HOLD_FIXED_LONG[1] / (long_model.holding[0][7][0] * hold_s[7])
    return {"climb": climb, "hold": [lerp(low, high, wb / 7.0) for wb in range(8)]}


# ---------------------------------------------------------------------------------------------
# Checks
# ---------------------------------------------------------------------------------------------

def check(body, t):
    problems = []
    for tb in range(4):
        for row in range(13):
            cells = [c for c in t.climb[tb][row] if c != (0, 0, 0)]
            for a, b in zip(cells, cells[1:]):
                if b[1] < a[1] or b[2] <= a[2] or b[0] < a[0]:
                    problems.append(f"climb band {tb} row {row}: {a} then {b} with more weight")
        for wb in range(9):
            column = [t.climb[tb][row][wb] for row in range(13) if t.climb[tb][row][wb] != (0, 0, 0)]
            for a, b in zip(column, column[1:]):
                if b[0] <= a[0] or b[1] < a[1] or b[2] <= a[2]:
                    problems.append(f"climb band {tb} weight {wb}: {a} then {b} higher up")
            if tb > 0:
                for row in range(13):
                    cold, hot = t.climb[tb - 1][row][wb], t.climb[tb][row][wb]
                    if hot != (0, 0, 0) and (hot[1] < cold[1] or hot[2] < cold[2]):
                        problems.append(f"climb row {row} weight {wb}: band {tb} {hot} below {cold}")
        for row in range(13):
            flows = t.cruise[tb][row][1:]
            if any(b <= a for a, b in zip(flows, flows[1:])):
                problems.append(f"cruise band {tb} row {row}: flows {flows} not rising with weight")
    for col in range(4):
        dists = [t.descent[col][row][0] for row in range(34)]
        if any(b >= a for a, b in zip(dists, dists[1:])):
            problems.append(f"descent column {col}: distances not falling towards 2000 ft")
    for eb in range(4):
        flows = [c[0] for c in t.holding[eb]]
        if any(b <= a for a, b in zip(flows, flows[1:])):
            problems.append(f"holding band {eb}: flows {flows} not rising with weight")
    for p in problems:
        print(f"{body.name} body: {p}", file=sys.stderr)
    return not problems


# ---------------------------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------------------------

def fmt_float(v):
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    if "." not in text:
        text += ".0"
    return text + "f"


def source_text(body, symbol, t, factors):
    title = "short body (variants 0 and 1)" if body.name == "short" else "long body (variant 2)"
    out = []
    out.append("/*")
    out.append(f" * Performance tables of the {title}.")
    out.append(" *")
    out.append(" * Written by tools/gen_perf_tables.py from its total-energy model of the aircraft; edit the")
    out.append(" * model there and run it again rather than this file. Calibration factors of the model")
    out.append(" * (fixed figure / model figure) at the calibrated cells:")
    for line in factors:
        out.append(f" *   {line}")
    out.append(" */")
    out.append('#include "fms/perf.h"')
    out.append("")
    out.append("// clang-format off")
    out.append(f"const PerfTableSet {symbol} = {{")
    out.append("    // Climb [ISA band][row][weight band]: distance NM, time min, fuel kg")
    out.append("    {")
    for tb in range(4):
        out.append(f"        {{  // ISA {int(TEMP_DEVIATIONS[tb]):+d}")
        for row in range(13):
            cells = ", ".join("{%d, %d, %d}" % c for c in t.climb[tb][row])
            out.append(f"            {{{cells}}},  // {LEVEL_ROWS[row]} ft")
        out.append("        },")
    out.append("    },")
    out.append("    // Cruise [ISA band][row]: TAS kt, fuel flow per engine kg/h by weight band")
    out.append("    {")
    for tb in range(4):
        out.append(f"        {{  // ISA {int(TEMP_DEVIATIONS[tb]):+d}")
        for row in range(13):
            out.append(f"            {{{', '.join(str(v) for v in t.cruise[tb][row])}}},  // {LEVEL_ROWS[row]} ft")
        out.append("        },")
    out.append("    },")
    out.append("    // Descent [speed column][row]: distance NM, time min, fuel kg, TAS x 10 kt, rate ft/min")
    out.append("    {")
    for col in range(4):
        out.append(f"        {{  // {DESCENT_SPEEDS[col]} kt")
        for row in range(34):
            out.append(f"            {{{', '.join(fmt_float(v) for v in t.descent[col][row])}}},  // {DESCENT_ROWS[row]} ft")
        out.append("        },")
    out.append("    },")
    out.append("    // Holding [elevation band][weight band]: fuel flow per engine kg/h, holding speed kt")
    out.append("    {")
    for eb in range(4):
        cells = ", ".join("{%d, %d}" % c for c in t.holding[eb])
        out.append(f"        {{{cells}}},  // {HOLD_ALTITUDES[eb]} ft")
    out.append("    },")
    out.append("    // Maximum level [weight row][ISA column] in hundreds of feet")
    out.append("    {")
    for row in t.max_level:
        out.append(f"        {{{', '.join(str(v) for v in row)}}},")
    out.append("    },")
    out.append("};")
    out.append("// clang-format on")
    return "\n".join(out) + "\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="ascii") as f:
            if f.read() == text:
                return False
    except FileNotFoundError:
        pass
    with open(path + ".tmp", "w", encoding="ascii") as f:
        f.write(text)
    os.replace(path + ".tmp", path)
    return True


def factor_lines(surfaces, own=None):
    climb_s, cruise_s, descent_s, hold_s = surfaces
    lines = []
    for (row, wb) in sorted(CLIMB_FIXED_SHORT):
        f = climb_s[row][wb]
        lines.append(f"climb row {row:2d} band {wb}: distance {f[0]:.3f} time {f[1]:.3f} fuel {f[2]:.3f}")
    lines.append(f"cruise row  0: TAS {cruise_s[0][0]:.3f} flow {cruise_s[0][1]:.3f} .. {cruise_s[0][9]:.3f}")
    lines.append(f"cruise row 12: TAS {cruise_s[12][0]:.3f} flow {cruise_s[12][1]:.3f} .. {cruise_s[12][9]:.3f}")
    for col, row in ((0, 0), (0, 33), (3, 0)):
        f = descent_s[col][row]
        lines.append(f"descent {DESCENT_SPEEDS[col]} kt row {row:2d}: " + " ".join(f"{v:.3f}" for v in f))
    lines.append("holding: " + " ".join(f"{v:.3f}" for v in hold_s))
    if own is not None:
        lines.append("long body climb: " + " ".join(f"{v:.3f}" for v in own["climb"]))
        lines.append("long body holding: " + " ".join(f"{v:.3f}" for v in own["hold"]))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "gauge", "fms"))
    parser.add_argument("--report", action="store_true", help="print the calibration factors")
    args = parser.parse_args()

    short_model = model(SHORT)
    long_model = model(LONG)
    surfaces = (climb_surface(short_model), cruise_surface(short_model), descent_surface(short_model),
                holding_surface(short_model))
    unity = {"climb": [1.0, 1.0, 1.0], "hold": [1.0] * 8}
    own_long = long_own_factors(long_model, surfaces)
    short_tables = calibrate(SHORT, short_model, surfaces, unity)
    long_tables = calibrate(LONG, long_model, surfaces, own_long)
    lines = factor_lines(surfaces, own_long)
    if args.report:
        print("\n".join(lines))
    ok = check(SHORT, short_tables) & check(LONG, long_tables)
    if not ok:
        return 1
    for body, symbol, tables, name in ((SHORT, "PERF_ShortBodyTables", short_tables, "perf_tables_short.cpp"),
                                       (LONG, "PERF_LongBodyTables", long_tables, "perf_tables_long.cpp")):
        path = os.path.join(args.out, name)
        if write_if_changed(path, source_text(body, symbol, tables, lines)):
            print(f"wrote {os.path.normpath(path)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
