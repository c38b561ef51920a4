// The reference pages of the CDU: REF INDEX (page 19), WAYPOINTS (25) and NAVAID (26), which
// look idents up in the database, and DEFINED WAYPOINT (27) and DEFINED NAVAID (28), where the
// pilot composes, browses and deletes the 32 user waypoints and 32 user navaids.
//
// Owns no shared words: the user records live in the user blocks of NAV_Records (navdb.h), the
// texts in the page records of CDU_PageTable (cdu_engine.h). The search lists and the DEFINED
// pages' position and record being composed are this module's own.
#pragma once

#include <cstdint>

#include "cdu/cdu_engine.h"

// Page templates, run by the page initialisation (CDU_InitPages): texts and routines.
void CDU_InitRefPage();
void CDU_InitWaypointPage();
void CDU_InitNavaidPage();
void CDU_InitDefWaypointPage();
void CDU_InitDefNavaidPage();

int32_t CDU_RefPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_EnterWaypointPage();
int32_t CDU_WaypointPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_EnterNavaidPage();
int32_t CDU_NavaidPageLsk(int32_t key, uint32_t mouseFlags);
// Leave routines of pages 25 and 26: the search's found flag and position are cleared.
void CDU_LeaveWaypointPage();
void CDU_LeaveNavaidPage();
int32_t CDU_EnterDefWaypointPage();
int32_t CDU_DefWaypointPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_EnterDefNavaidPage();
int32_t CDU_DefNavaidPageLsk(int32_t key, uint32_t mouseFlags);

// Leave routines of pages 27 and 28: the user file is written anew from the slots in use, the
// record being composed is dropped and the list starts again at its first record.
void CDU_SaveUserWaypoints();
void CDU_SaveUserNavaids();
