#!/usr/bin/env python3
"""The include graph of the tree, module by module, and the checks CI runs on it.

A module is a header and its source counted as one (gauge/fms/navdb.h with navdb.cpp); a source
without a header of its own belongs to the header of its folder it includes first
(navdata_files.cpp -> navdb), except a program's main.cpp, which is a module of its own. Each module sits in a layer:

    0  platform/                      stand-ins for the host and the operating system
    1  gauge/core (services)          log, clock, host interface, saved state, sound, ...
    2  gauge/fms                      flight management
    3  gauge/cdu, guidance, display,  the cockpit modules
       systems
    4  gauge/core/master, xmlif,      the dispatch
       gauge/module_entry

host/ and config/ are graphs of their own over platform/ (the host also over the module).

Checks (exit status 1 when one fails):
  - an include never runs up the layers of the module;
  - no include circle in host/ or config/, and none inside a layer of the module except the pairs
    listed in ALLOWED_CIRCLES, where two cockpit modules call each other by design (and the panel
    link's two halves, a circle of their own);
  - gauge/README.md's ownership table matches the tree: every shared word (an `extern` in a header
    of the module) carries a prefix of the table, is declared in a header the table gives for that
    prefix and defined in the source of that row; every row names at least one word.

Usage: tools/module_graph.py [--graph] [--root DIR]
  --graph   also print every module with what it includes
"""
import argparse
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
EXTERN = re.compile(r'^extern\s+(?!"C")([^;(]*?)\b([A-Za-z_][A-Za-z0-9_]*)\s*((?:\[[^\]]*\]\s*)*);', re.M)
TABLE_ROW = re.compile(r'^\|\s*`([A-Za-z0-9_*]+)`\s*\|\s*`([^`]+)`\s*\|\s*`([^`]+)`\s*\|', re.M)

LAYER_NAMES = {0: "platform", 1: "services", 2: "flight management", 3: "cockpit", 4: "dispatch"}
DISPATCH = {"gauge/core/master", "gauge/core/xmlif", "gauge/core/layout", "gauge/module_entry"}

# Cockpit modules that call each other by design; each pair is named with the reason.
ALLOWED_CIRCLES = {
    # The one pair outside the cockpit layer, allowed only as a circle of its own.
    frozenset(("gauge/core/ic", "gauge/core/ic_link")):
        "the link's connection hands whole frames to the frame side and takes the frames it builds; the frame side reads the link state",
    frozenset(("gauge/cdu/cdu_fpln", "gauge/cdu/cdu_latrev")):
        "a fix of the F-PLN pages opens LAT REV and a typed ident DUPLICATE NAMES; LAT REV's reroute and ENABLE ALTN write the F-PLN pages again",
    frozenset(("gauge/cdu/cdu_init", "gauge/cdu/cdu_strat")):
        "INIT A's cost index is the STRATEGIC page's entry, which chooses ECON; STRATEGIC shows its fuel in the INIT pages' weight unit",
    frozenset(("gauge/systems/elec", "gauge/systems/sap")):
        "the network's battery-discharge word is a row of the standby panel, which takes its power from the buses",
    frozenset(("gauge/systems/light", "gauge/systems/elec")):
        "the lights burn only with their buses (in the power-change circle, through the standby panel)",
    frozenset(("gauge/systems/light", "gauge/systems/hydr")):
        "the logo lights burn in the air only with the flaps out",
    frozenset(("gauge/systems/light", "gauge/systems/system_common")):
        "the shared named-variable and alert helpers, whose header names the warning system's records",
    frozenset(("gauge/systems/sap", "gauge/systems/system_common")):
        "the shared named-variable and alert helpers, whose header names the warning system's records",
    frozenset(("gauge/systems/eng", "gauge/systems/sap")):
        "the engines write their engine-out, oil and fuel-pressure rows of the standby panel",
    frozenset(("gauge/systems/fuel", "gauge/systems/sap")):
        "the fuel system writes the engines' fuel-pressure rows of the standby panel",
    frozenset(("gauge/systems/hydr", "gauge/systems/sap")):
        "the hydraulics write their low-pressure rows and the flap-disagree row of the standby panel",
    frozenset(("gauge/systems/light", "gauge/systems/sap")):
        "the annunciator test lights the standby panel, whose backup switch decides the test's clacker",
    frozenset(("gauge/systems/elec", "gauge/guidance/xpndr")):
        "a power change refreshes the transponders, which go off or run their self-test with their buses",
    frozenset(("gauge/guidance/xpndr", "gauge/guidance/tcas")):
        "the transponder runs the traffic computer, whose words its header gives the displays (in the power-change circle)",
    frozenset(("gauge/guidance/tcas", "gauge/guidance/isdu")):
        "the traffic computer takes the own position from IRS 1 (in the power-change circle)",
    frozenset(("gauge/guidance/tcas", "gauge/guidance/ads")):
        "the traffic computer takes the radio height (in the power-change circle)",
    frozenset(("gauge/guidance/tcas", "gauge/guidance/afcas")):
        "the RA's pitch targets are the autoflight's pitch for a vertical speed (in the power-change circle)",
    frozenset(("gauge/guidance/xpndr", "gauge/guidance/isdu")):
        "the TCAS fails without the IRS 1 position (in the power-change circle)",
    frozenset(("gauge/guidance/xpndr", "gauge/guidance/ads")):
        "TA/RA works as TA ONLY below 1500 ft radio altitude; the TCAS fails without air-data altitude (in the power-change circle)",
    frozenset(("gauge/systems/elec", "gauge/display/mfdu")):
        "a power change recomputes the MFDU pages; the TRP windows go blank with the essential bus",
    frozenset(("gauge/display/mfdu", "gauge/systems/eng")):
        "the MFDU and TRP show the engines' indications (joined to the power-change circle through the buses)",
    frozenset(("gauge/display/mfdu", "gauge/systems/apu")):
        "the APU page shows the APU's state, speed and exhaust temperature (the APU sits in the power-change circle)",
    frozenset(("gauge/display/mfdu", "gauge/guidance/afcas")):
        "the engine page shows the thrust rating and the autothrottle's EPR target (the autoflight sits in the power-change circle)",
    frozenset(("gauge/systems/elec", "gauge/systems/eng")):
        "a power change raises or clears the EMUX alerts; the engines' limits and alerts read the buses",
    frozenset(("gauge/guidance/afcas", "gauge/systems/eng")):
        "the autothrottle follows the engines' EPR; the engines' limit alerts tolerate amber by the thrust rating",
    frozenset(("gauge/cdu/cdu_engine", "gauge/systems/eng")):
        "the INIT pages read N1 (the engines sit in the power-change circle through the electrical network)",
    frozenset(("gauge/guidance/afcas", "gauge/cdu/cdu_engine")):
        "the guidance panel's speed knob steps the CDU's V speeds (joined to the power-change circle through the engines)",
    frozenset(("gauge/display/pfd", "gauge/display/nd")):
        "the unit swap exchanges both displays' graphics and palettes; the ND reads its palette and power word from the PFD",
    frozenset(("gauge/systems/elec", "gauge/guidance/isdu")):
        "the electrical network tells the ISDU of every power change; the ISDU reads the essential bus",
    frozenset(("gauge/systems/elec", "gauge/guidance/baro")):
        "a power change reformats the baro windows, which go blank with their buses",
    frozenset(("gauge/systems/elec", "gauge/guidance/clock")):
        "a power change reformats the clock's windows, which go blank with their DC bus",
    frozenset(("gauge/systems/elec", "gauge/guidance/efis")):
        "a power change republishes the EFIS panel, which goes dark with its bus",
    frozenset(("gauge/guidance/baro", "gauge/guidance/srcsel")):
        "the ADC button reformats the baro windows, which show dashes for the other side's air data",
    frozenset(("gauge/guidance/efis", "gauge/guidance/srcsel")):
        "the source monitor counts the EFIS brightness knobs at 0; XFR decides which display a knob dims",
    frozenset(("gauge/guidance/srcsel", "gauge/systems/elec")):
        "the source selection's lights go dark with their buses (in the circle of the power change)",
    frozenset(("gauge/guidance/ads", "gauge/guidance/baro")):
        "the air data corrects its altitudes with the baro settings and keeps them in its block",
    frozenset(("gauge/guidance/ads", "gauge/guidance/efis")):
        "the decision-height pulse compares the radio altitude with the EFIS panel's decision height",
    frozenset(("gauge/guidance/ads", "gauge/guidance/isdu")):
        "the air data steps both inertial records every update",
    frozenset(("gauge/guidance/ads", "gauge/guidance/msu")):
        "the air-data block keeps the mode select unit's alignment start positions",
    frozenset(("gauge/guidance/ads", "gauge/systems/elec")):
        "the air data and the radio altimeters give no value without their buses",
    frozenset(("gauge/guidance/ads", "gauge/guidance/srcsel")):
        "the source monitor counts lost air-data and radio-altitude sources",
    frozenset(("gauge/guidance/msu", "gauge/guidance/isdu")):
        "the mode select unit's knobs turn the inertial reference's mode and start its alignment",
    frozenset(("gauge/guidance/msu", "gauge/systems/elec")):
        "the mode select unit's lights and alignments follow the DC buses and the battery",
    frozenset(("gauge/guidance/srcsel", "gauge/guidance/isdu")):
        "the source monitor counts lost attitude sources",
    frozenset(("gauge/systems/elec", "gauge/guidance/afcas")):
        "a power change notifies the autoflight and it reads the slew word; its lights go dark with the DC buses",
    frozenset(("gauge/guidance/ads", "gauge/guidance/afcas")):
        "the air data's take-off speed follows the vertical mode; the autoflight flies on the active side's air data",
    frozenset(("gauge/guidance/afcas", "gauge/guidance/baro")):
        "the STD buttons republish the ALT window and ask for a callout; the window's marker shows the STD flag",
    frozenset(("gauge/guidance/afcas", "gauge/guidance/efis")):
        "the EFIS panel asks for an annunciation redraw; the V/L and LOC modes follow its APP/VOR selection",
    frozenset(("gauge/guidance/afcas", "gauge/guidance/isdu")):
        "the beam capture leads on the active side's inertial track and position",
    frozenset(("gauge/guidance/afcas", "gauge/guidance/srcsel")):
        "the source selection asks for an annunciation redraw; the ALT window's marker follows its air-data source",
    frozenset(("gauge/guidance/afcas", "gauge/guidance/fac")):
        "the FAC panel writes the autothrottle field; the autoflight disconnects when its AT or STAB channels drop out",
    frozenset(("gauge/guidance/fac", "gauge/systems/elec")):
        "the FAC channels drop out with their AC buses (in the autoflight's circle of the power change)",
    frozenset(("gauge/guidance/fac", "gauge/guidance/ads")):
        "the rudder limiter follows the air data's speed (in the autoflight's circle)",
    frozenset(("gauge/guidance/fac", "gauge/guidance/isdu")):
        "a FAC channel drops out with its inertial reference (in the autoflight's circle)",
    frozenset(("gauge/guidance/mfds", "gauge/guidance/afcas")):
        "the thrust rating panel selects the autoflight's rating; the low-speed protection presses its TOGA button",
    frozenset(("gauge/guidance/mfds", "gauge/display/mfdu")):
        "the display selector asks the MFDU for its page, brightness and swap; the MFDU reads the page request",
    frozenset(("gauge/guidance/mfds", "gauge/systems/elec")):
        "the selector's lights go dark without AC power; a power change republishes them",
    frozenset(("gauge/guidance/mfds", "gauge/systems/fws")):
        "the warning system selects the STATUS page; the selector marks the STATUS page for redraw",
    frozenset(("gauge/display/mfdu", "gauge/systems/fws")):
        "the MFDU draws the warning system's alerts and STATUS list and marks them for redraw",
    frozenset(("gauge/systems/elec", "gauge/systems/fws")):
        "the electrical network raises its alerts; the warning system reads the buses",
    frozenset(("gauge/systems/eng", "gauge/systems/fws")):
        "the engines raise their alerts through the warning system's records",
    frozenset(("gauge/guidance/afcas", "gauge/guidance/vor")):
        "the autoflight flies the receivers' beams and drops them with the receivers' buses (in the power-change circle)",
    frozenset(("gauge/guidance/efis", "gauge/guidance/vor")):
        "the EFIS panel's APP/VOR selection switches the VOR receivers' autotuning",
    frozenset(("gauge/guidance/srcsel", "gauge/guidance/vor")):
        "the source monitor counts the ILS receivers' lost buses; the RMI's card follows the attitude source",
    frozenset(("gauge/guidance/vor", "gauge/guidance/isdu")):
        "the RMI's compass card is valid with the selected inertial heading",
    frozenset(("gauge/guidance/vor", "gauge/guidance/ads")):
        "bearings and DME distances are taken from the air data's aircraft position",
    frozenset(("gauge/guidance/vor", "gauge/systems/elec")):
        "the receivers, their windows and the RMI go dark with their buses",
    frozenset(("gauge/systems/elec", "gauge/systems/hydr")):
        "a power change recomputes the hydraulic pumps; the pumps, lights and displays read the buses",
    frozenset(("gauge/systems/elec", "gauge/systems/brake")):
        "a power change drops the autobrake to off; the brake displays and texts read the buses",
    frozenset(("gauge/systems/hydr", "gauge/systems/brake")):
        "the pumps charge the accumulator and drop the autobrake; the key-event hook moves the flap and speed-brake levers",
    frozenset(("gauge/systems/eng", "gauge/systems/hydr")):
        "the reversers animate with system 1 pressure (in the power-change circle)",
    frozenset(("gauge/systems/eng", "gauge/systems/brake")):
        "the wheel chocks show with both engines stopped (in the power-change circle)",
    frozenset(("gauge/guidance/ads", "gauge/systems/hydr")):
        "the speed limits follow the flaps; the stall warning reads the air data's stall speeds",
    frozenset(("gauge/guidance/ads", "gauge/systems/brake")):
        "the key-event hook republishes the baro setting the host copied (in the power-change circle)",
    frozenset(("gauge/guidance/afcas", "gauge/systems/hydr")):
        "the control laws start from the pilot's axes and drive the throttle through its limits; the flight "
        "controls apply the servo commands while an autopilot drives",
    frozenset(("gauge/guidance/afcas", "gauge/systems/brake")):
        "the key-event hook presses the disconnect bar, the ATS and TOGA buttons and disengages the autothrottle",
    frozenset(("gauge/guidance/fac", "gauge/systems/hydr")):
        "the rudder command is held to the FAC's rudder limit (in the autoflight's circle)",
    frozenset(("gauge/guidance/fac", "gauge/systems/brake")):
        "a crew trim key stands only with a FAC trim channel engaged (in the autoflight's circle)",
    frozenset(("gauge/guidance/mfds", "gauge/systems/brake")):
        "the parking-brake memo selects the STATUS page (in the power-change circle)",
    frozenset(("gauge/guidance/baro", "gauge/systems/brake")):
        "the key-event hook copies the host's baro setting (in the power-change circle)",
    frozenset(("gauge/guidance/srcsel", "gauge/guidance/adf")):
        "the source selection's ADF buttons send the ADF frequencies again",
    frozenset(("gauge/guidance/adf", "gauge/guidance/vor")):
        "the ADF needles wander with the VOR needles' sine table",
    frozenset(("gauge/guidance/adf", "gauge/systems/elec")):
        "the ADF receivers hold their needles and blank their windows without their buses",
    frozenset(("gauge/display/mfdu", "gauge/systems/fuel")):
        "the MFDU and TRP windows blink with the fuel system's phase; the engine secondary page shows its weight unit",
    frozenset(("gauge/guidance/msu", "gauge/systems/fuel")):
        "the ALIGN lights flash with the fuel system's blink phase (in the power-change circle)",
    frozenset(("gauge/systems/apu", "gauge/systems/fuel")):
        "the APU runs on the right side's fuel; the fuel system burns the APU's fuel while it runs",
    frozenset(("gauge/systems/apu", "gauge/systems/fws")):
        "the APU raises its fault alerts and its memo",
    frozenset(("gauge/systems/apu", "gauge/guidance/mfds")):
        "the APU switch selects the APU page",
    frozenset(("gauge/systems/apu", "gauge/guidance/afcas")):
        "the APU asks for the first officer's callouts",
    frozenset(("gauge/systems/apu", "gauge/systems/elec")):
        "the APU generator feeds the network and the battery loads follow the start; the APU runs on the essential bus",
    frozenset(("gauge/systems/elec", "gauge/systems/fuel")):
        "a power change recomputes the fuel system, whose pumps, lights and windows read the buses",
    frozenset(("gauge/systems/eng", "gauge/systems/fuel")):
        "the fuel-pressure alerts read the feed; the fuel system's pressure words and the pages read the fuel flow",
    frozenset(("gauge/systems/eng", "gauge/guidance/mfds")):
        "START ARM selects the engine secondary page",
    frozenset(("gauge/systems/fuel", "gauge/systems/fws")):
        "the fuel system raises its alerts, status texts and memo",
}
# Every cockpit module registers its named variables and raises its alerts through the shared
# helpers of systems/system_common, whose header names the warning system's alert records: with
# the warning system in the power-change circle (through the display selector) the helpers are
# in it too.
for _module in ("gauge/guidance/adf", "gauge/guidance/ads", "gauge/guidance/afcas", "gauge/guidance/baro", "gauge/guidance/clock",
                "gauge/guidance/efis",
                "gauge/guidance/fac", "gauge/guidance/isdu", "gauge/guidance/mfds", "gauge/guidance/msu",
                "gauge/guidance/srcsel", "gauge/guidance/vor", "gauge/systems/elec", "gauge/systems/eng",
                "gauge/systems/fws", "gauge/systems/hydr", "gauge/systems/brake", "gauge/guidance/xpndr",
                "gauge/systems/apu", "gauge/systems/fuel", "gauge/systems/bleed"):
    ALLOWED_CIRCLES[frozenset((_module, "gauge/systems/system_common"))] = (
        "the shared named-variable and alert helpers, whose header names the warning system's records")
# The bleed air, in the power-change circle: entries 1 and 2 of the notification.
ALLOWED_CIRCLES.update({
    frozenset(("gauge/systems/elec", "gauge/systems/bleed")):
        "a power change recomputes the ducts and the packs; the ducts, packs and lights read the buses",
    frozenset(("gauge/systems/eng", "gauge/systems/bleed")):
        "the starters take the ducts' air and recompute the supply; the ducts read N1, N2, the starters and reversers",
    frozenset(("gauge/systems/apu", "gauge/systems/bleed")):
        "the APU's bleed feeds the right duct; its start and stop recompute the supply",
    frozenset(("gauge/systems/bleed", "gauge/systems/hydr")):
        "a supply recompute tells the hydraulic pumps, as a power change does",
    frozenset(("gauge/systems/bleed", "gauge/guidance/ads")):
        "the duct pressure falls with the pressure altitude; the packs' restriction reads ADC 1's altitude",
})
# The weather radar, joined to the power-change circle through the buses, the EFIS knobs and the
# terrain button.
ALLOWED_CIRCLES.update({
    frozenset(("gauge/display/wxr", "gauge/systems/system_common")):
        "the shared named-variable and alert helpers, whose header names the warning system's records",
    frozenset(("gauge/display/wxr", "gauge/guidance/efis")):
        "the EFIS knobs set the radar's range and brightness; the radar reads the linked seat's brightness knob",
    frozenset(("gauge/display/wxr", "gauge/systems/gpws")):
        "the brightness knob relights the terrain button, whose push toggles the radar's terrain picture",
    frozenset(("gauge/display/wxr", "gauge/systems/elec")):
        "the radar runs only with AC power on line (in the power-change circle)",
    frozenset(("gauge/display/wxr", "gauge/systems/fws")):
        "the radar raises WXR NOT OFF (the warning system sits in the power-change circle)",
    frozenset(("gauge/display/wxr", "gauge/display/mfdu")):
        "the MFDU's system page 4 shows the radar's picture (the MFDU sits in the power-change circle)",
    frozenset(("gauge/display/wxr", "gauge/systems/hydr")):
        "WXR NOT OFF stands while the flight controls are locked (the hydraulics sit in the power-change circle)",
})

# The pressurisation and the anti-ice, in the power-change circle: entries 3 and 4 of the
# notification, and the bleed supply tells them too.
ALLOWED_CIRCLES.update({
    frozenset(("gauge/systems/bleed", "gauge/systems/press")):
        "a bleed supply change steps the pressure controller, which reads the running packs; the packs read its AIRCON AUTO SHUT switch",
    frozenset(("gauge/systems/bleed", "gauge/systems/antiice")):
        "a bleed supply change refreshes the anti-ice, which heats on the bleed air and refreshes the bleed panel; the supply reads its switches",
    frozenset(("gauge/systems/elec", "gauge/systems/press")):
        "a power change steps the pressure controller, which reads the buses and the left main door",
    frozenset(("gauge/systems/elec", "gauge/systems/antiice")):
        "a power change refreshes the anti-ice, whose heats, wipers and lights work on their buses",
    frozenset(("gauge/systems/press", "gauge/systems/system_common")):
        "the shared named-variable and alert helpers, whose header names the warning system's records",
    frozenset(("gauge/systems/antiice", "gauge/systems/system_common")):
        "the shared named-variable and alert helpers, whose header names the warning system's records",
    frozenset(("gauge/systems/press", "gauge/guidance/ads")):
        "the cabin's ambient pressure is the air data's static pressure",
    frozenset(("gauge/guidance/ads", "gauge/systems/antiice")):
        "the air data reads the probes' ice and the static air temperature",
    frozenset(("gauge/guidance/afcas", "gauge/systems/antiice")):
        "the thrust limits read the total air temperature",
    frozenset(("gauge/guidance/mfds", "gauge/systems/antiice")):
        "the flex temperature and the rating panel read the static air temperature",
    frozenset(("gauge/display/mfdu", "gauge/systems/antiice")):
        "the engine page shows TAT and SAT",
    frozenset(("gauge/systems/brake", "gauge/systems/antiice")):
        "the key-event hook switches the anti-ice and heats; the brakes read the static air temperature",
    frozenset(("gauge/systems/eng", "gauge/systems/antiice")):
        "the engines' vibration reads their inlet ice",
    frozenset(("gauge/systems/hydr", "gauge/systems/antiice")):
        "the flight controls read the wing and tail ice and the speed-brake hold",
})

# The fire protection, in the power-change circle: a handle click recomputes the buses and every
# reader of bus power, and the engines, bleed, fuel, hydraulics and APU read the handles.
ALLOWED_CIRCLES.update({
    frozenset(("gauge/systems/fire", "gauge/systems/elec")):
        "a fire handle click recomputes the buses and the power readers; the fire lights burn with the essential bus",
    frozenset(("gauge/systems/fire", "gauge/systems/system_common")):
        "the shared named-variable and alert helpers, whose header names the warning system's records",
    frozenset(("gauge/systems/fire", "gauge/systems/fws")):
        "the engine fire alerts carry their procedures, records of the alert service",
    frozenset(("gauge/systems/apu", "gauge/systems/fire")):
        "the APU runs only with its discharge switch off and its bottle full",
    frozenset(("gauge/systems/bleed", "gauge/systems/fire")):
        "a pulled handle closes its engine's bleed and cross-bleed supply",
    frozenset(("gauge/systems/eng", "gauge/systems/fire")):
        "a pulled handle stops the engine's start",
    frozenset(("gauge/systems/fuel", "gauge/systems/fire")):
        "a pulled handle lights its shut-off valve fault",
    frozenset(("gauge/systems/hydr", "gauge/systems/fire")):
        "a pulled handle stops its engine's pump",
})
# The cabin calls and the first officer, in the circle through the baro module, which asks for
# the STD callout and reads the callout latch.
ALLOWED_CIRCLES.update({
    frozenset(("gauge/guidance/baro", "gauge/systems/call")):
        "the STD buttons ask for the first officer's callout unless the callout latch is set",
    frozenset(("gauge/systems/call", "gauge/systems/eng")):
        "the cabin's pre-taxi and after-landing calls wait on N1",
    frozenset(("gauge/systems/call", "gauge/systems/system_common")):
        "the shared named-variable and alert helpers, whose header names the warning system's records",
    frozenset(("gauge/systems/call", "gauge/systems/bleed")):
        "the cold and hot cabin calls read the cabin temperature",
    frozenset(("gauge/systems/call", "gauge/cdu/cdu_engine")):
        "the take-off callouts read the CDU's V-speeds",
    frozenset(("gauge/systems/call", "gauge/systems/elec")):
        "the calls and call lights need DC bus 2",
    frozenset(("gauge/systems/call", "gauge/guidance/ads")):
        "the climb and flaps callouts read the height and radio altitude",
    frozenset(("gauge/systems/call", "gauge/guidance/afcas")):
        "the first officer answers the callout requests and reads the slew word",
    frozenset(("gauge/systems/call", "gauge/systems/hydr")):
        "the before-landing call waits for the flaps",
    frozenset(("gauge/systems/call", "gauge/systems/lgs")):
        "the before-landing call waits for the gear down and locked",
    frozenset(("gauge/systems/call", "gauge/systems/light")):
        "the first officer moves the landing, taxi and strobe switches through their handlers",
    frozenset(("gauge/systems/call", "gauge/systems/press")):
        "the pressurisation call reads the cabin altitude and vertical speed",
    frozenset(("gauge/systems/call", "gauge/systems/fws")):
        "the turbulence call waits for the seat-belt sign off",
    frozenset(("gauge/systems/call", "gauge/guidance/mfds")):
        "the first officer selects climb thrust with the thrust rating panel's button",
    frozenset(("gauge/systems/call", "gauge/guidance/xpndr")):
        "the first officer sets the TCAS selector after take-off and turns the mode knob down after landing",
})
# The landing gear and the ground-proximity warning, joined to the power-change circle through
# the buses they read and the network's refresh of the GPWS lights.
ALLOWED_CIRCLES.update({
    frozenset(("gauge/systems/lgs", "gauge/systems/system_common")):
        "the shared named-variable and alert helpers, whose header names the warning system's records",
    frozenset(("gauge/systems/gpws", "gauge/systems/system_common")):
        "the shared named-variable and alert helpers, whose header names the warning system's records",
    frozenset(("gauge/systems/lgs", "gauge/systems/elec")):
        "the gear moves and its lights burn only with their buses (in the power-change circle)",
    frozenset(("gauge/systems/lgs", "gauge/systems/hydr")):
        "the gear moves with hydraulic system 1; the climb-thrust check reads the down-and-locked word",
    frozenset(("gauge/guidance/ads", "gauge/systems/lgs")):
        "Vmax drops to the gear-down placard with the gear lever down",
    frozenset(("gauge/systems/brake", "gauge/systems/lgs")):
        "the speed brakes stay in with climb thrust and the gear up",
    frozenset(("gauge/systems/elec", "gauge/systems/gpws")):
        "a power change republishes the GPWS lights, which go dark with their buses",
    frozenset(("gauge/systems/gpws", "gauge/guidance/ads")):
        "the modes read the radio altitude, airspeed, vertical speed and height offset",
    frozenset(("gauge/systems/gpws", "gauge/guidance/efis")):
        "the callouts say minimums at the EFIS panel's decision height",
    frozenset(("gauge/systems/gpws", "gauge/guidance/isdu")):
        "the bank-angle mode reads IRS 1's bank",
    frozenset(("gauge/systems/gpws", "gauge/guidance/vor")):
        "the glideslope mode reads the ILS receiver's deviations",
    frozenset(("gauge/systems/gpws", "gauge/systems/hydr")):
        "the altitude-loss and terrain-clearance modes read the flap position",
    frozenset(("gauge/systems/gpws", "gauge/systems/lgs")):
        "the terrain-closure and terrain-clearance modes read the gear's down-and-locked word",
})

# The flight warning module reads the systems whose state gates its alerts; they raise theirs
# through the alert service.
ALLOWED_CIRCLES.update({
    frozenset(("gauge/systems/fws", "gauge/guidance/afcas")):
        "the phase machine and the clacker stand still while slewing; the take-off test asks for a callout",
    frozenset(("gauge/systems/fws", "gauge/systems/hydr")):
        "the take-off check and the gear warning read flaps, trim, speed brakes, lock and channels",
    frozenset(("gauge/systems/fws", "gauge/guidance/ads")):
        "the phases read the height, the gear warning the radio altitude, the clacker the airspeeds",
    frozenset(("gauge/systems/fws", "gauge/systems/lgs")):
        "the gear warning and the no-smoking memo read the down-and-locked word",
})


# The annunciator panel and the lights, in the power-change circle with the modules whose alerts
# point at its rows.
ALLOWED_CIRCLES.update({
    frozenset(("gauge/systems/antiice", "gauge/systems/sap")):
        "the pitot-heat alert points at its annunciator row; the panel's lights burn on the buses the anti-ice shares",
    frozenset(("gauge/systems/fire", "gauge/systems/sap")):
        "the engine fire alerts point at their annunciator rows",
    frozenset(("gauge/systems/fws", "gauge/systems/sap")):
        "the door and gear words are annunciator rows; the panel reads the right MDU's power",
    frozenset(("gauge/systems/press", "gauge/systems/sap")):
        "the cabin-altitude alert points at its annunciator row",
    frozenset(("gauge/systems/fws", "gauge/systems/light")):
        "the clacker holds during the annunciator light test; the warning-system test lists and removes its memo",
})


def source_files(root, folders):
    for folder in folders:
        for base, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(base, name), root)


def resolve(root, including, target):
    """The tree path of an included header, or None for a header outside the tree."""
    candidates = [target, os.path.join("gauge", target), os.path.join(os.path.dirname(including), target)]
    for candidate in candidates:
        path = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, path)):
            return path
    return None


# A platform service's two systems (file_posix.cpp and file_win.cpp, graphics_gdiplus.cpp beside
# the Cairo graphics.cpp) and the header it shares with them alone are one module with the
# service: its halves include each other as one module's header and sources do.
SYSTEM_SUFFIXES = ("_posix", "_win", "_gdiplus")
PLATFORM_BACKEND_HEADERS = {
    "platform/os/system_clock": "platform/os/clock",
    "platform/os/system_file": "platform/os/paths",
    "platform/sound/wave_chunks": "platform/sound/wave_reader",
    "platform/sound/sound_output": "platform/sound/sound_device",
}


def platform_service(module):
    """The service a platform module belongs to: itself, or the service of a system's half."""
    if module in PLATFORM_BACKEND_HEADERS:
        return PLATFORM_BACKEND_HEADERS[module]
    if module.startswith("platform/"):
        for suffix in SYSTEM_SUFFIXES:
            if module.endswith(suffix) and len(module) > len(suffix):
                return module[: -len(suffix)]
    return module


def module_of(root, path, includes):
    stem = os.path.splitext(path)[0]
    service = platform_service(stem)
    if service != stem:
        return service
    if path.endswith(".h") or os.path.isfile(os.path.join(root, stem + ".h")) or os.path.basename(stem) == "main":
        return stem
    folder = os.path.dirname(path)
    for header in includes:
        if os.path.dirname(header) == folder:
            return os.path.splitext(header)[0]
    return stem


def layer_of(module):
    if module.startswith("platform/"):
        return 0
    if module in DISPATCH:
        return 4
    if module.startswith("gauge/core/"):
        return 1
    if module.startswith("gauge/fms/"):
        return 2
    if module.startswith("gauge/"):
        return 3
    return None


def strongly_connected(graph):
    """Tarjan's components with more than one module."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for successor in sorted(graph.get(node, ())):
            if successor not in index:
                visit(successor)
                low[node] = min(low[node], low[successor])
            elif successor in on_stack:
                low[node] = min(low[node], index[successor])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return result


def build_graph(root, folders):
    graph = defaultdict(set)
    where = {}  # (from, to) -> a file and the header it includes, for the message
    for path in source_files(root, folders):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        includes = [h for h in (resolve(root, path, t) for t in INCLUDE.findall(text)) if h]
        module = module_of(root, path, includes)
        graph[module]
        for header in includes:
            target = platform_service(os.path.splitext(header)[0])
            if target != module:
                graph[module].add(target)
                where.setdefault((module, target), f"{path} includes {header}")
    return graph, where


def check_layers(graph, where):
    problems = []
    for module in sorted(graph):
        layer = layer_of(module)
        if layer is None:
            continue
        for target in sorted(graph[module]):
            target_layer = layer_of(target)
            if target_layer is not None and target_layer > layer:
                problems.append(f"include runs up from {LAYER_NAMES[layer]} to {LAYER_NAMES[target_layer]}: "
                                f"{where[(module, target)]}")
    return problems


def check_circles(graph, label, allow_in_cockpit):
    problems = []
    for component in strongly_connected(graph):
        layers = {layer_of(m) for m in component}
        if allow_in_cockpit and (layers == {3} or frozenset(component) in ALLOWED_CIRCLES):
            pairs_allowed = all(frozenset((a, b)) in ALLOWED_CIRCLES
                                for a in component for b in graph[a] if b in component)
            if pairs_allowed:
                continue
        problems.append(f"include circle in {label}: " + " -> ".join(component))
    return problems


def shared_words(root):
    """Every `extern` word of the module's headers: name -> header."""
    words = {}
    for path in source_files(root, ["gauge"]):
        if not path.endswith(".h"):
            continue
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for match in EXTERN.finditer(f.read()):
                words[match.group(2)] = path
    return words


def defining_file(root, name, sources):
    pattern = re.compile(r'^(?!extern\b)(?!\s)[^/(=\n]*\b' + re.escape(name) + r'\b\s*(\[[^\]\n]*\]\s*)*(=|;|\{)', re.M)
    for path, text in sources.items():
        if pattern.search(text):
            return path
    return None


def check_ownership(root):
    readme = os.path.join(root, "gauge", "README.md")
    if not os.path.isfile(readme):
        return ["gauge/README.md is missing: it holds the ownership table"]
    with open(readme, encoding="utf-8") as f:
        rows = TABLE_ROW.findall(f.read())
    table = defaultdict(dict)  # prefix -> {header: source}
    for prefix, header, source in rows:
        table[prefix.rstrip("*")][header] = source
    if not table:
        return ["gauge/README.md holds no ownership rows (| `PREFIX_` | `header` | `source` |)"]
    sources = {}
    for path in source_files(root, ["gauge"]):
        if path.endswith(".cpp"):
            with open(os.path.join(root, path), encoding="utf-8") as f:
                sources[path] = f.read()
    problems = []
    words = shared_words(root)
    for name, header in sorted(words.items()):
        prefixes = [p for p in table if name.startswith(p)]
        if not prefixes:
            problems.append(f"{name} ({header}) carries no prefix of the ownership table")
            continue
        prefix = max(prefixes, key=len)
        owners = table[prefix]
        if header not in owners:
            problems.append(f"{name} is declared in {header}, but {prefix} words belong to {', '.join(sorted(owners))}")
            continue
        definition = defining_file(root, name, sources)
        if definition != owners[header]:
            problems.append(f"{name} is defined in {definition or 'no source'}, but {header}'s words belong to "
                            f"{owners[header]}")
    used = {(max((p for p in table if n.startswith(p)), key=len, default=None), h) for n, h in words.items()}
    for prefix, owners in sorted(table.items()):
        for header in sorted(owners):
            if (prefix, header) not in used:
                problems.append(f"the ownership row {prefix} -> {header} names no shared word")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--graph", action="store_true", help="print every module with what it includes")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    root = os.path.normpath(args.root)

    module_graph, module_where = build_graph(root, ["platform", "gauge"])
    host_graph, _ = build_graph(root, ["host"])
    config_graph, _ = build_graph(root, ["config"])
    if args.graph:
        for graph in (module_graph, host_graph, config_graph):
            for module in sorted(graph):
                layer = layer_of(module)
                label = f" [{LAYER_NAMES[layer]}]" if layer is not None else ""
                print(f"{module}{label}")
                for target in sorted(graph[module]):
                    print(f"    -> {target}")
    for component in strongly_connected(module_graph) + strongly_connected(host_graph) + \
            strongly_connected(config_graph):
        print("circle: " + " -> ".join(component))

    host_only = {m: {t for t in ts if t.startswith("host/")} for m, ts in host_graph.items() if m.startswith("host/")}
    config_only = {m: {t for t in ts if t.startswith("config/")} for m, ts in config_graph.items()}
    problems = check_layers(module_graph, module_where)
    problems += check_circles(module_graph, "the module", allow_in_cockpit=True)
    problems += check_circles(host_only, "host/", allow_in_cockpit=False)
    problems += check_circles(config_only, "config/", allow_in_cockpit=False)
    problems += check_ownership(root)
    for problem in problems:
        print("error: " + problem)
    if problems:
        print(f"{len(problems)} problems")
        return 1
    print("module graph: includes run down the layers; no circle outside the allowed ones; ownership table holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
