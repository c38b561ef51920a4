// The performance pages of the takeoff and the landing: TAKEOFF (page 15), APPROACH (16) and
// GO AROUND (17).
//
// Owns no shared words of its own: the takeoff speeds and their marker texts are the page
// engine's words (CDU_V1Speed, CDU_VRSpeed, CDU_V2Speed and the remembered ones, cdu_engine.h);
// the speeds, altitudes and landing choices entered here are FMS words (fms.h), written through
// their setters; the texts go into the page records of CDU_PageTable.
#pragma once

#include <cstdint>

void CDU_InitTakeoffPage();
int32_t CDU_EnterTakeoffPage();
int32_t CDU_TakeoffPageLsk(int32_t key, uint32_t mouseFlags);

void CDU_InitApproachPage();
int32_t CDU_EnterApproachPage();
int32_t CDU_ApproachPageLsk(int32_t key, uint32_t mouseFlags);

void CDU_InitGoAroundPage();
int32_t CDU_EnterGoAroundPage();
int32_t CDU_GoAroundPageLsk(int32_t key, uint32_t mouseFlags);
