// The panel configuration the stand-in host reads.
//
// An INI file: one section per panel window, "[Window00]", "[Window01]", ..., each with
//
//   ident=5000                 the panel window number the module opens and closes
//   title=Main panel
//   visible=1                  shown at start
//   gauge00=VEK_Skarn!MASTER, 0, 0, 1, 1, 00100
//
// Each gauge line names the module and the gauge ("module!gauge"), its position and size in
// pixels and, after the fifth comma, its parameter string (the rest of the line, blanks trimmed).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"

namespace simhost {

// Reads the windows of a panel configuration; false with `error` set when the file is missing
// or a line cannot be used.
bool ReadPanelConfiguration(const std::filesystem::path& file, std::vector<PanelWindow>& windows,
                            std::string& error);

// Parses one gauge line; false when it is not "module!gauge, x, y, w, h[, parameters]".
bool ParseGaugeLine(const std::string& line, PlacedGauge& gauge);

}  // namespace simhost
