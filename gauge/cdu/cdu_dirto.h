// The DIR TO page of the CDU (page 23): the aircraft goes straight from where it is to a fix of
// the primary plan, or to a typed one, through a turn point "T-P" at the present position.
//
// Owns CDU_DirToCandidates, written by this module's routines only (cdu_dirto.cpp). The plan
// changes through the plan code (fpln_edit.h); the turn point is the plan code's pseudo-waypoint
// slot FPLN_SLOT_TURN_POINT, filled here.
#pragma once

#include <array>
#include <cstdint>

#include "cdu/cdu_latrev.h"

// The records of a typed ident with several matches, listed for DUPLICATE NAMES.
extern std::array<int32_t, kCduCandidateCapacity> CDU_DirToCandidates;

void CDU_InitDirToPage();
int32_t CDU_RefreshDirToPage();
int32_t CDU_DirToPageLsk(int32_t key, uint32_t mouseFlags);
// DUPLICATE NAMES' choice for a typed DIR TO fix: candidate `row` of `candidates` goes in after
// the primary plan's FROM waypoint and becomes the TO waypoint behind the turn point.
void CDU_DirToChosenDuplicate(int32_t row, const int32_t* candidates);
