// The CDU's list pages: SELECT FILE (page 30), which lists the files of a folder six at a time
// and hands the chosen name to the routine of the page that opened it; CLOSEST AIRPORTS (31);
// and the company-route list (36) of INIT A's city pair, which loads the route chosen.
//
// Owns CDU_CoRoutePos, written by this module only. The file list's position and count
// (CDU_FileListFirst, CDU_FileListShown) are the page engine's words, since NEXT PAGE pages
// the list (cdu_engine.h); this module moves them with the slew keys and after a state load.
#pragma once

#include <cstdint>
#include <string_view>

#include "cdu/cdu_engine.h"

// The position of the company route shown in the city pair's list (0-based).
extern int32_t CDU_CoRoutePos;

// What SELECT FILE hands a chosen name to (the full file name, extension included).
using CduFileChosen = void (*)(const char16_t* fileName);
// The names a chooser can take: SELECT FILE lists only those. Null: every name.
using CduFileAccepted = bool (*)(std::string_view fileName);

// Opens SELECT FILE on a host folder pattern ("Meridane\Varkel\*.dat") at its first match.
void CDU_OpenFileList(std::string_view pattern, CduFileChosen chosen, CduFileAccepted accepted, int32_t returnPage);

// Loads a saved panel state by file name (forced), has every module publish its state again,
// shows "PANEL STATE LOADED" and puts the file list back to its first match; a state that
// cannot be loaded shows "OPERATION FAILED" and changes nothing. 1 loaded, 0 not.
int32_t CDU_LoadNamedState(const char16_t* fileName);
// True for a state file name the saved state takes (a plain name of at most 24 characters).
bool CDU_IsStateFileName(std::string_view fileName);
// The dispatch layer hands over the routine that tells every module a state was loaded.
void CDU_SetStateLoadedNotifier(void (*notify)());

// Page templates and routines.
void CDU_InitFileListPage();
void CDU_InitClosestAirportsPage();
void CDU_InitCoRoutePage();
int32_t CDU_EnterFileListPage();
int32_t CDU_FileListPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_EnterClosestAirportsPage();
int32_t CDU_EnterCoRoutePage();
int32_t CDU_CoRoutePageLsk(int32_t key, uint32_t mouseFlags);
// Leaving the company-route list: the next opening starts at the city pair's first route.
void CDU_LeaveCoRoutePage();
