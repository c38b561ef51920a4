// The synthetic world-size navigation data set (tools/gen_world_navdata.py) that the benchmarks
// needing a whole database share: written into the build tree on first use, then made the host
// folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/os/paths.h"

namespace benchworld {

inline const std::filesystem::path kWorldRoot = std::filesystem::path(SKARN_HOST_ROOT).parent_path() / "worldroot";

// Writes the world data set once (the generator skips work that is up to date) and makes it the
// host folder. False when the generator failed.
inline bool PrepareWorld() {
  static bool ready = [] {
    std::string command = "/usr/bin/python3 \"" SKARN_SOURCE_DIR "/tools/gen_world_navdata.py\" --root \"" +
                          kWorldRoot.string() + "\"";
    if (std::system(command.c_str()) != 0) return false;
    std::filesystem::create_directories(kWorldRoot / "Meridane" / "Varkel");
    os::SetHostRoot(kWorldRoot);
    return true;
  }();
  return ready;
}

}  // namespace benchworld
