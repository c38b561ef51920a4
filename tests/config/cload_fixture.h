// A program folder with the two load controls, the fuel planner and the cLoad that joins them
// to the aircraft configuration files and the load sheet, as the window holds them.
#pragma once

#include "config/model/fuelplanner.h"
#include "config/model/stationload.h"
#include "fixture.h"

namespace quenloft_test {

class LoadFilesTest : public ProgramFolderTest {
 protected:
  quenloft::FormVariables vars;
  quenloft::RandomSource random;
  quenloft::Veskload shortBody{random};
  quenloft::Zarnload longBody{random};
  quenloft::Veskfuel planner;
  quenloft::cLoad load{vars, shortBody, longBody, planner};
  int16_t error = 0;
};

}  // namespace quenloft_test
