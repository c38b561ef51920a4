// A bench for the communication panels and the clock: the glareshield panel bench with the
// switch sounds those panels play (46, 47, 48) in place, and the pilot's reading of the host's
// key events.
#pragma once

#include <initializer_list>

#include "guidance/efis_panel_bench.h"
#include "systems/elec.h"

namespace radiotest {

using paneltest::PanelBench;

// The panel bench on `seat`, not started, with sounds `ids` in place (each 5 s long, so that a
// second play of the same sound is seen as a play).
inline std::unique_ptr<PanelBench> PanelWithSounds(paneltest::Seat seat = paneltest::Seat::Captain,
                                                   std::initializer_list<int32_t> ids = {46, 47, 48}) {
  auto panel = std::make_unique<PanelBench>(seat);
  for (int32_t id : ids) {
    const SoundIdEntry& entry = SoundIdTable[static_cast<size_t>(id)];
    soundtest::WaveShape shape;
    shape.dataBytes = 100;
    panel->file((entry.Folder == SND_FolderHost ? "Sound\\" : "Meridane\\Varkel\\Sounds\\") + std::string(entry.File),
                soundtest::MakeWave(shape));
  }
  return panel;
}

// Every bus the panels use powered: ground power through both AC cross-ties and both TRUs on,
// so that both DC buses are powered too.
inline constexpr int kTru1Switch = 97;
inline constexpr int kTru2Switch = 98;
inline void PowerEveryBus(PanelBench& panel) {
  panel.allBuses();
  if (ELEC_DcBus1Powered == 0) panel.click(kTru1Switch);
  if (ELEC_DcBus2Powered == 0) panel.click(kTru2Switch);
  EXPECT_NE(ELEC_DcBus1Powered, 0);
  EXPECT_NE(ELEC_DcBus2Powered, 0);
}

// Key events the module sent with id `id` since the start, and the value of the last (-1 for none).
inline uint64_t Sent(PanelBench& panel, int32_t id) { return panel.host().KeyEventCount(id); }
inline int64_t LastValue(PanelBench& panel, int32_t id) {
  int64_t value = -1;
  for (const simhost::KeyEvent& e : panel.host().KeyEventsSent()) {
    if (e.id == id) value = e.value;
  }
  return value;
}

}  // namespace radiotest
