// The data words of a procedure-leg record: where the procedure loader (procedures.cpp) puts a
// leg line's fields in NavRecord.Data, and where the plan editor (fpln_edit.cpp) reads them and
// writes those of the hold and procedure-turn records it makes. Constants only; no shared words.
#pragma once

// Data words of a procedure-leg record.
constexpr int PROC_DATA_ALT_KIND = 0;      // 0 none, 1 at, 2 at or above, 3 at or below
constexpr int PROC_DATA_ALTITUDE = 1;      // ft
constexpr int PROC_DATA_SPEED_KIND = 2;    // 1 or 2 when a speed limit applies
constexpr int PROC_DATA_SPEED = 3;         // kt
constexpr int PROC_DATA_TURN = 4;          // 2 right
constexpr int PROC_DATA_TAIL_A = 5;
constexpr int PROC_DATA_TAIL_B = 6;        // 1 for procedure turns and holds
constexpr int PROC_DATA_COURSE = 7;        // degrees
constexpr int PROC_DATA_DISTANCE10 = 8;    // NM × 10
constexpr int PROC_DATA_AUX = 9;           // arc start radial, intercept or radial word, hold word
constexpr int PROC_DATA_NAVAID = 10;       // record index of the recommended navaid, -1 none
constexpr int PROC_DATA_RADIAL = 11;       // arc and DME legs: radial; holds: 0 HF, 1 HA, 2 HM
constexpr int PROC_DATA_ARC_FLAG = 12;
constexpr int PROC_DATA_ARC_COURSE = 13;   // the arcs of holds and procedure turns: their course
constexpr int PROC_DATA_POINT_LAT = 14;    // FD legs: the point at the bearing and distance
constexpr int PROC_DATA_POINT_LON = 15;
