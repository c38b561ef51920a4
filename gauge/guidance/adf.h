// ADF receivers.
//
// Owns ADF_Receivers and ADF_Unpowered (not simulated yet: no signal and powered, the values
// tests set; the navigation display reads them).
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ADF_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// One receiver's needle: the station's relative bearing in tenths of a degree plus 3600, or
// kAdfNeedleNoSignal without a signal.
inline constexpr int32_t kAdfNeedleNoSignal = -3610;
struct AdfReceiver {
  int32_t Needle = kAdfNeedleNoSignal;
};
inline constexpr int kAdfReceiverCount = 2;
inline std::array<AdfReceiver, kAdfReceiverCount> ADF_Receivers{};
// 1 while receiver 1 (index 0) or 2 has no power.
inline std::array<int32_t, kAdfReceiverCount> ADF_Unpowered{};

// Sets both ADF receivers to their start tuning.
void ADF_ResetTuning();
// Sends the two ADF frequencies to the host on the first call and then on every 361st.
void ADF_SendFrequencies();

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ADF_SaveState(PanelStateFile& file);
void ADF_LoadState(PanelStateFile& file);
