// The CDU's panel-link pages: PANEL INTERCONNECTION (page 34), where the pilot sets the link up,
// starts and stops it and watches it, and PANEL INTERCON DEBUG (page 35), the frame side's
// counters. NEXT PAGE goes from one to the other.
//
// Owns the link's set-up as the pilot typed it: the seat's role, the partner's address and the
// port, and the isolate switch; written only by page 34's keys, read by its enter routine and
// given to the connection (core/ic_link.h) when the link starts.
#pragma once

#include <array>
#include <cstdint>

// 1 when this seat connects as the client, 0 when it waits as the server.
extern int32_t IC_ClientMode;
// The partner's dotted IPv4 address as entered (8-bit, terminated; empty until entered).
inline constexpr int kIcPartnerAddressBytes = 256;
extern std::array<char, kIcPartnerAddressBytes> IC_PartnerAddress;
// The port the server listens on and the client connects to (1 to 65535).
extern int32_t IC_Port;
// 1 while ISOLATE is on.
extern int32_t IC_IsolateOn;

// Page templates, run by the page initialisation (CDU_InitPages).
void CDU_InitInterconPages();

// True for a line-select key (kCduL1 .. kCduR6) that acts for this seat alone on the page shown,
// so that the linked seat must not run it too: PF/PNF SELECTION on the link page asks for the
// controls for this seat (run on the partner, it would ask for them back at once).
bool CDU_LineKeyKeptToSeat(int32_t key);

int32_t CDU_EnterInterconPage();
int32_t CDU_InterconPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_EnterInterconDebugPage();
