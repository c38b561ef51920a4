// Autoflight.
//
// Owns AFCAS_SlewWord, written only by this module.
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
