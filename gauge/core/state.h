// Saved panel state and the settings files.
#pragma once

#include <cstdint>

// 2 when both calibration files were found at start; while below 2 the MASTER gauge keeps the
// calibration window open.
extern int32_t CAL_FilesFound;

// Reads the settings files, then the saved panel state `name` (none: "PANEL.dat") when its
// restore flag is set or `force` is true, then refreshes the modules.
int STATE_Load(const char16_t* name, bool force);
// Writes the saved panel state `name` (none: "PANEL.dat").
int STATE_Save(const char16_t* name);
