// Audio control panel.
//
// Owns the ACP_ words below, written only by this module (acp.cpp); the saved state reads the
// block through ACP_LoadState.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ACP_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ACP_SaveState(PanelStateFile& file);
void ACP_LoadState(PanelStateFile& file);

// The panel's switches, 0 or 1: the transmit selection (exactly one set once a selection was
// made), the receivers heard and VOICE, which keeps the station idents silent.
extern int32_t ACP_MicCom1;
extern int32_t ACP_MicCom2;
extern int32_t ACP_VolCom1;
extern int32_t ACP_VolCom2;
extern int32_t ACP_Nav1;
extern int32_t ACP_Nav2;
extern int32_t ACP_Ils;
extern int32_t ACP_Adf1;
extern int32_t ACP_Adf2;
extern int32_t ACP_Marker;
extern int32_t ACP_Voice;
// 1 once the first update after the install chose the seat's default selection.
extern int32_t ACP_FirstUpdateDone;

// The host's audio selection bits (token 623) the panel keeps in line with its switches. The
// marker bit is the one the host reports its marker audio in.
inline constexpr uint32_t kAcpHostIls = 0x01;
inline constexpr uint32_t kAcpHostSecondIdent = 0x02;
inline constexpr uint32_t kAcpHostMarker = 0x04;
inline constexpr uint32_t kAcpHostAdf1 = 0x10;
inline constexpr uint32_t kAcpHostAdf2 = 0x20;

// XML commands 385 to 395: COM 1 and COM 2 transmit, then the toggles VOL COM1, VOL COM2,
// NAV1, NAV2, ILS, ADF1, ADF2, VOICE and MARKER.
int32_t ACP_TransmitCom1(MousePoint*, uint32_t mouseFlags);
int32_t ACP_TransmitCom2(MousePoint*, uint32_t mouseFlags);
int32_t ACP_VolCom1Key(MousePoint*, uint32_t mouseFlags);
int32_t ACP_VolCom2Key(MousePoint*, uint32_t mouseFlags);
int32_t ACP_Nav1Key(MousePoint*, uint32_t mouseFlags);
int32_t ACP_Nav2Key(MousePoint*, uint32_t mouseFlags);
int32_t ACP_IlsKey(MousePoint*, uint32_t mouseFlags);
int32_t ACP_Adf1Key(MousePoint*, uint32_t mouseFlags);
int32_t ACP_Adf2Key(MousePoint*, uint32_t mouseFlags);
int32_t ACP_VoiceKey(MousePoint*, uint32_t mouseFlags);
int32_t ACP_MarkerKey(MousePoint*, uint32_t mouseFlags);
