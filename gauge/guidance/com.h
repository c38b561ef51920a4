// COM radios and ELT panel.
//
// Owns the COM_ words below, written only by this module (com.cpp). None of them is saved: every
// start shows both active frequencies in the L windows with the ELT switch and guard closed.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t COM_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

inline constexpr int kComRadioCount = 2;
// Per radio: 0 while the L window shows the active frequency, 1 while the R window does.
extern std::array<uint8_t, kComRadioCount> COM_ActiveSide;
// The ELT switch (1 on) and its guard (1 open), and the updates left of the ELT test light.
extern int32_t COM_EltSwitch;
extern int32_t COM_EltGuard;
extern int32_t COM_EltTestCounter;
inline constexpr int32_t kComEltTestUpdates = 36;

// A COM frequency word as the host keeps it: four BCD digits without the leading 1, the last
// digit 0, 2, 5 or 7 for .x00, .x25, .x50, .x75 (0x1800 is 118.000 MHz, 0x3697 136.975 MHz).
// The knobs step a standby word within 118.000 to 136.975 MHz in 25 kHz steps: the fraction
// wraps within its MHz, the MHz from 136 to 118 and back.
uint16_t COM_StepFraction(uint16_t word, int direction);
uint16_t COM_StepWhole(uint16_t word, int direction);
// True for a word the knobs can make: BCD digits, 118 to 136 MHz, the last digit 0, 2, 5 or 7.
bool COM_IsFrequencyWord(double value);

// The frequency knobs, XML commands 333 to 348: one window (0 L, 1 R) of one radio, its
// fraction (group 0) or whole MHz (group 1) stepped up (+1) or down (-1).
int32_t COM_TurnKnob(int radio, int window, int group, int direction);
template <int kRadio, int kWindow, int kGroup, int kDirection>
int32_t COM_FreqKnob(MousePoint*, uint32_t) {
  return COM_TurnKnob(kRadio, kWindow, kGroup, kDirection);
}
// XML commands 349 and 350: the transfer switch of radio 1 or 2.
int32_t COM_Transfer(int radio);
template <int kRadio>
int32_t COM_TransferSwitch(MousePoint*, uint32_t) {
  return COM_Transfer(kRadio);
}
// XML command 435: the guarded ELT switch; 436: the ELT test button.
int32_t COM_EltSwitchClick(MousePoint*, uint32_t mouseFlags);
int32_t COM_EltTestButton(MousePoint*, uint32_t mouseFlags);
