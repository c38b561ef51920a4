// IRS mode select unit: one four-position knob per IRS (OFF, ALIGN, NAV, ATT) and four lights per
// side (ALIGN, ON DC, DC FAIL, FAULT).
//
// Owns MSU_AlignLat and MSU_AlignLon, written only by this module when an alignment starts; the
// air-data system reads them to see whether the aircraft moved, and its saved block holds them
// (MSU_AlignFields). The knob positions are the mode words of the IRS records (guidance/isdu.h),
// which this module changes through the IRS routines.
#pragma once

#include <array>
#include <cstdint>

#include "guidance/isdu.h"
#include "platform/gauge_api.h"

// Where each side's alignment began, in units of eight micro-degrees.
extern std::array<int32_t, kIrsSides> MSU_AlignLat;
extern std::array<int32_t, kIrsSides> MSU_AlignLon;

// The module callback: install, the draw step (the lights) and the refresh after a state load.
int32_t MSU_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// One click on a side's knob (side 0 or 1): forward OFF -> ALIGN -> NAV (left clicks) -> ATT
// (right click); back ATT -> NAV, NAV -> ALIGN (right click, a realignment), ALIGN -> OFF (left
// clicks). A change plays the rotary click. Each returns 1.
int32_t MSU_KnobForward(int side, uint32_t mouseFlags);
int32_t MSU_KnobBack(int side, uint32_t mouseFlags);

// A side whose power came back with its knob out of OFF aligns again; the knob stays where it is.
void MSU_ResumeAlignment(int side);

// Publishes the lights of both sides.
void MSU_PublishLights();

// The alignment start positions as fields of the air-data block: 4 x int32.
struct PanelStateFile;
void MSU_AlignFields(PanelStateFile& file);

// XML command handlers; each returns 1.
int32_t MSU_Knob1Forward(MousePoint* point, uint32_t mouseFlags);  // 125
int32_t MSU_Knob1Back(MousePoint* point, uint32_t mouseFlags);     // 126
int32_t MSU_Knob2Forward(MousePoint* point, uint32_t mouseFlags);  // 127
int32_t MSU_Knob2Back(MousePoint* point, uint32_t mouseFlags);     // 128
