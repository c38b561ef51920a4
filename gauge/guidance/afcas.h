// Autoflight.
//
// Owns AFCAS_SlewWord and AFCAS_VerticalMode, written only by this module (the vertical mode is
// not simulated yet: tests set it until the autoflight lands), and the words of the mode annunciations and
// the first-officer callout request, which other modules change through the routines below:
// AFCAS_FmaFields through AFCAS_SetFmaText (the FAC panel keeps the autothrottle field's text in
// step with its engaged channels), AFCAS_FmaChanged through AFCAS_SetFmaText and
// AFCAS_MarkFmaChanged (the source selection and the EFIS panel ask for a redraw), and
// AFCAS_FoCalloutRequest through AFCAS_RequestFoCallout (the baro STD buttons).
//
// Some words also go by a second name; the name used in code is on the left:
//
//   AFCAS_FoCalloutRequest       AFCAS_SharedFlag
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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
// ---------------------------------------------------------------------------------------------
// Mode annunciations and callout requests. The autoflight that fills them is not simulated yet:
// the fields keep what their writers put there.
// ---------------------------------------------------------------------------------------------

// The ten fields of the flight mode annunciator: 0 AP/FD engagement, 1 autothrottle engagement,
// 2 lateral active, 3 lateral armed, 4 vertical active, 5 vertical armed, 6 speed active,
// 7 speed armed, 8 thrust active, 9 thrust armed.
inline constexpr int kFmaFieldCount = 10;
inline constexpr int kFmaAutothrottleField = 1;
// A field's text: up to eight wide characters and the terminator.
inline constexpr size_t kFmaTextChars = 9;
struct FmaField {
  uint32_t blink;                                // drawn while bit 0 is 1; 0 hides the field
  uint8_t box;                                   // non-zero draws a box around the text
  std::array<char16_t, kFmaTextChars> text;      // zero-terminated; the colour comes with the PFD
};
extern std::array<FmaField, kFmaFieldCount> AFCAS_FmaFields;
// 1 after a field changed; the primary flight display clears it once it redrew the annunciator.
extern int32_t AFCAS_FmaChanged;
// The first-officer callout asked for, 0 for none; the callout module reads and clears it.
extern int32_t AFCAS_FoCalloutRequest;

// Puts `text` (up to eight characters, the rest cut) into field `field` (0 to 9) and sets
// AFCAS_FmaChanged; a field outside the ten is ignored.
void AFCAS_SetFmaText(int32_t field, std::u16string_view text);
// Asks the primary flight display to redraw the annunciator.
void AFCAS_MarkFmaChanged();
// Asks the first officer for callout `callout`.
void AFCAS_RequestFoCallout(int32_t callout);
// Publishes the ALT window with its flight-level marker (read by the XML gauge).
void AFCAS_PublishAltWindow();
