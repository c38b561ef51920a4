// Autoflight.
//
// Owns AFCAS_SlewWord and AFCAS_VerticalMode, written only by this module (the vertical mode is
// not simulated yet: tests set it until the autoflight lands).
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t AFCAS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Sets the autoflight state to its start values.
void AFCAS_Init();

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void AFCAS_SaveState(PanelStateFile& file);
void AFCAS_LoadState(PanelStateFile& file);

// Called after every bus recompute.
// A step of the refresh after a saved state is loaded.
void AFCAS_PowerChanged();

// The autoflight module's copy of the slew word (FSUIPC 0x05DC), read on each of its updates;
// 0 while the aircraft is not slewing.
extern int32_t AFCAS_SlewWord;

// The vertical mode; its group (value AND 0xF0) 0x50 is take-off, 0x70 go-around.
inline constexpr int32_t kVerticalModeGroupMask = 0xF0;
inline constexpr int32_t kVerticalGroupTakeoff = 0x50;
inline constexpr int32_t kVerticalGroupGoAround = 0x70;
extern int32_t AFCAS_VerticalMode;
