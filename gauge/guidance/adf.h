// ADF receivers.
//
// Owns no shared word yet.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ADF_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Sets both ADF receivers to their start tuning.
void ADF_ResetTuning();
// Sends the two ADF frequencies to the host on the first call and then on every 361st.
void ADF_SendFrequencies();

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ADF_SaveState(PanelStateFile& file);
void ADF_LoadState(PanelStateFile& file);
