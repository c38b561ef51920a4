// The configuration program's loads as its window holds them, for the targets of its readers:
// the two load controls, the fuel planner and the form's variables, with the program folder
// set to the fuzz host folder.
#pragma once

#include <cstdint>

#include "config/model/fuelplanner.h"
#include "config/model/inifile.h"
#include "config/model/loadcontrol.h"
#include "config/model/program.h"
#include "fuzz_support.h"

namespace fuzz {

struct ProgramLoads {
  ProgramLoads() { quenloft::SetProgramFolder(HostFolder()); }

  // The load control of a plane type's body length.
  const quenloft::LoadControl& Control(int16_t planeType) const {
    if (quenloft::IsLongBody(planeType)) return longBody;
    return shortBody;
  }

  quenloft::RandomSource random;
  quenloft::Veskload shortBody{random};
  quenloft::Zarnload longBody{random};
  quenloft::Veskfuel planner;
  quenloft::FormVariables vars;
};

}  // namespace fuzz
