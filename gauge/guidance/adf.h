// ADF receivers.
//
// Owns the ADF_ words below, written only by this module (adf.cpp); the saved state reads the
// block through ADF_LoadState, the module start resets the needles through ADF_ResetTuning and
// the MASTER gauge and the source selection's ADF buttons resend the frequencies through
// ADF_SendFrequencies.
//
// The displays' words of the receivers go by a second name; the name used in code is on the left:
//
//   ADF_Receivers[n].Needle - 3600   ADF_Bearing1, ADF_Bearing2 (n 0, 1; kAdfNeedleNoSignal, none,
//                                    stands as it is)
//   ADF_Unpowered[n]                 ADF_Fail1, ADF_Fail2
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ADF_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Sets both needles to 0; the module start calls it once.
void ADF_ResetTuning();
// Sends both active presets to the host on the first call and then on every 361st.
void ADF_SendFrequencies();

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ADF_SaveState(PanelStateFile& file);
void ADF_LoadState(PanelStateFile& file);

// An ADF frequency word: kHz in BCD digits, thousands in bits 16 to 19, hundreds 12 to 15, tens
// 8 to 11, units 4 to 7 and the tenths (0 or 5) in bits 0 to 3; 0x2000 is 200.0 kHz, the
// thousands-and-hundreds pair runs 02 to 16. The host is sent it shifted left by 12 bits.
inline constexpr int32_t kAdfInitialFreq = 0x2000;
// A needle value: the relative bearing in tenths of a degree + 3600, wander included.
inline constexpr int32_t kAdfNeedleNoSignal = -3610;

// One receiver: its left and right presets, its needle and two reserved fields the block keeps.
struct AdfReceiver {
  int32_t PresetL;
  int32_t PresetR;
  int32_t Needle;
  std::array<char, 5> Reserved;  // "----" and a terminator
  int32_t ReservedWord;
};
inline constexpr int kAdfReceiverCount = 2;
extern std::array<AdfReceiver, kAdfReceiverCount> ADF_Receivers;
// The preset texts "0200.0" of ADF 1 L, ADF 1 R, ADF 2 L, ADF 2 R.
inline constexpr int kAdfTextBytes = 7;
extern std::array<std::array<char, kAdfTextBytes>, 2 * kAdfReceiverCount> ADF_FreqText;
// Per receiver 0 while the L preset is active, 1 while the R one is.
extern std::array<uint8_t, kAdfReceiverCount> ADF_PresetSelect;
// 1 while receiver 1 has no avionics bus, receiver 2 no AC bus 2 (the ND's).
extern std::array<int32_t, kAdfReceiverCount> ADF_Unpowered;
// The needle wander's counter (0 to 143, half of it indexes VOR_SineTable) and the updates left
// until the frequencies are sent again.
extern int32_t ADF_NoiseCounter;
extern int32_t ADF_ResendCounter;
// Saved and loaded with the block, used by nothing else.
extern std::array<int32_t, 4> ADF_SpareWords;

// The frequency knobs: one digit group (0 units and tenths, 1 tens, 2 hundreds) of one preset
// (0 L, 1 R) of one receiver stepped up (+1) or down (-1); an active preset goes to the host.
int32_t ADF_StepPreset(int receiver, int preset, int group, int direction);
// XML commands 300 to 323: per receiver and preset the units, tens and hundreds down and up.
template <int kReceiver, int kPreset, int kGroup, int kDirection>
int32_t ADF_FreqKnob(MousePoint*, uint32_t) {
  return ADF_StepPreset(kReceiver, kPreset, kGroup, kDirection);
}
// XML commands 324 and 325: the transfer switch of receiver 1 or 2.
int32_t ADF_Transfer(int receiver);
template <int kReceiver>
int32_t ADF_TransferSwitch(MousePoint*, uint32_t) {
  return ADF_Transfer(kReceiver);
}
