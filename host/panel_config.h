// The panel configuration the stand-in host reads.
//
// An INI file: one section per panel window, "[Window00]", "[Window01]", ..., each with
//
//   ident=5000                 the panel window number the module opens and closes
//   title=Main panel
//   visible=1                  shown at start (0 or 1)
//   gauge00=VEK_Skarn!MASTER, 0, 0, 1, 1, 00100
//
// Each gauge line names the module and the gauge ("module!gauge"), its position and size in
// pixels and, after the fifth comma, its parameter string (the rest of the line, blanks trimmed).
// Lines starting with ';' are comments; other sections ("[Window Titles]", views, colours) and
// other keys of a window section are left to the simulator. Names of sections and keys are
// compared without case.
//
// A set-up the host could only run wrongly is refused with the file, the line and the reason: a
// window section without an ident, or with a key given twice; two sections of the same name or
// two windows of the same ident; a line of a window section that is not "key=value"; a number
// out of range; a gauge outside the panel's 4096 x 4096 pixels; a parameter string longer than
// the header's field.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gauge_api.h"

namespace simhost {

// The largest panel configuration read, and the panel's extent in pixels.
inline constexpr size_t kPanelFileBytesMax = 1 << 20;
inline constexpr int kPanelPixelsMax = 4096;

// A gauge as the panel configuration places it.
struct PlacedGauge {
  std::string module;      // the module file's name ("VEK_Skarn")
  std::string gaugeName;   // "MASTER"
  int x = 0, y = 0, width = 0, height = 0;
  std::string parameters;
  std::string key;         // the panel line's key ("gauge00"), empty when placed by hand
  int line = 0;            // the panel line's number, 0 when placed by hand
  GaugeHeader* header = nullptr;  // resolved when the panel is loaded
  bool installed = false;
  // The texts of the gauge's string elements as last plotted, in element-list order.
  std::vector<std::string> texts;
  // Messages the host sent to the gauge's callback, by message number (17 and above: the last).
  std::array<uint32_t, PANEL_SERVICE_PANEL_CLOSE + 2> messagesSent{};
};

struct PanelWindow {
  int32_t id = 0;
  std::string title;
  bool visible = false;
  bool gaugesInstalled = false;
  // Whether its gauges were last told the window is open (panel open) or closed (panel close).
  bool openToGauges = false;
  std::vector<PlacedGauge> gauges;
};

// Reads the windows of a panel configuration; false with `error` set when the file is missing,
// not a plain file, or a line cannot be used.
bool ReadPanelConfiguration(const std::filesystem::path& file, std::vector<PanelWindow>& windows,
                            std::string& error);

// Reads the windows of panel configuration text; `source` names it in messages.
bool ParsePanelText(std::string_view text, const std::string& source, std::vector<PanelWindow>& windows,
                    std::string& error);

// Parses one gauge line; false, with the reason when asked for, when it is not
// "module!gauge, x, y, w, h[, parameters]" within the limits above.
bool ParseGaugeLine(const std::string& line, PlacedGauge& gauge, std::string* reason = nullptr);

}  // namespace simhost
