// Inertial reference system display unit: not simulated yet.
#include "guidance/isdu.h"

#include "core/log.h"
#include "core/units.h"

// Not simulated yet: logs its install line and nothing else.
int32_t ISDU_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("ISDU install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void ISDU_SaveState(PanelStateFile&) {}
void ISDU_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void ISDU_Publish() {}

namespace {
constexpr int kIrsFirstOutputWord = 5;
// A side that is off: timers, state and mode 0, no output.
constexpr IrsRecord OffSide() {
  IrsRecord record{};
  for (int i = kIrsFirstOutputWord; i < kIrsWordCount; ++i) record[static_cast<size_t>(i)] = kNoValue;
  return record;
}
}  // namespace

// Not simulated yet: both sides off.
std::array<IrsRecord, 2> IRS_SideWords = {OffSide(), OffSide()};
