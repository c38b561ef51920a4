// Source selection: the captain's source-selection panel.
//
// Owns the SRCSEL_* words, written only by this module's buttons and its saved block. The
// displays, the autoflight, the baro windows, the receivers and the EFIS panel read them.
//
// A source word holds the side (0 side 1, 1 side 2) whose source feeds the captain's instruments;
// its normal value is the seat's own side: 0 on the captain's seat, 1 on a seat whose MASTER
// parameters put the panel on the first officer's side. The saved block holds the five source
// selections relative to the seat (0 the seat's own side), so that a state loads the same on
// either seat.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The captain's inertial (attitude and heading), air-data, ILS, radio-altimeter and
// flight-control-computer sources, 0 or 1: the index of the record the captain's instruments read.
extern int32_t SRCSEL_AttSource;
extern int32_t SRCSEL_AdcSource;
extern int32_t SRCSEL_IlsSource;
extern int32_t SRCSEL_RaSource;
extern int32_t SRCSEL_FccSource;
// 1 while the upper and lower display units are swapped (the XFR button).
extern int32_t SRCSEL_TransferFlag;
// Non-zero while the ND shows the ADF 1 or ADF 2 needle.
extern int32_t SRCSEL_Adf1Selected;
extern int32_t SRCSEL_Adf2Selected;

// Publishes the panel's selection, fault, XFR and ADF lights.
void SRCSEL_PublishLights();

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t SRCSEL_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block (13 words), field by field.
struct PanelStateFile;
void SRCSEL_SaveState(PanelStateFile& file);
void SRCSEL_LoadState(PanelStateFile& file);

// ---------------------------------------------------------------------------------------------
// XML command handlers (commands 57 to 64); each toggles its word and returns 1
// ---------------------------------------------------------------------------------------------

int32_t SRCSEL_AttButton(MousePoint* point, uint32_t mouseFlags);   // 57 ATT/HDG
int32_t SRCSEL_AdcButton(MousePoint* point, uint32_t mouseFlags);   // 58
int32_t SRCSEL_IlsButton(MousePoint* point, uint32_t mouseFlags);   // 59
int32_t SRCSEL_RaButton(MousePoint* point, uint32_t mouseFlags);    // 60
int32_t SRCSEL_FccButton(MousePoint* point, uint32_t mouseFlags);   // 61
int32_t SRCSEL_XfrButton(MousePoint* point, uint32_t mouseFlags);   // 62
int32_t SRCSEL_Adf1Button(MousePoint* point, uint32_t mouseFlags);  // 63
int32_t SRCSEL_Adf2Button(MousePoint* point, uint32_t mouseFlags);  // 64
