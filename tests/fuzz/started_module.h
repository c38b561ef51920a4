// The module started by the stand-in host for the fuzz targets that run it whole: a host folder
// with the calibration files (so that the calibration window stays closed), the module attached
// and started on a panel given as its configuration text, and run past its start-up.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/master.h"
#include "fuzz_support.h"
#include "host/host.h"
#include "host/panel_config.h"

namespace fuzz {

// A new host running the module on `panelText` for `frames` frames; a panel or a start the host
// refuses ends the run.
inline simhost::Host* StartModule(std::string_view panelText, int frames) {
  HostFolder();
  const std::string one("\x01\x00\x00\x00", 4);
  WriteHostFile("Meridane/Varkel/thrust.val", one);
  WriteHostFile("Meridane/Varkel/brake.val", one + one);
  auto* started = new simhost::Host();
  started->AttachModule(&ImportTable, &Linkage);
  std::vector<simhost::PanelWindow> windows;
  std::string error;
  Check(simhost::ParsePanelText(panelText, "fuzz panel", windows, error) &&
            started->PlaceWindows(std::move(windows), "fuzz panel", error) && started->Start(error),
        "the module starts on the fuzz panel");
  started->RunFrames(frames);
  return started;
}

}  // namespace fuzz
