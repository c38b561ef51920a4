// A bench for the glareshield panels (EFIS control panel, baro, source selection, FAC): the
// module started on the captain's or the first officer's seat, run past its start-up, with the
// rotary-switch sound in place; the pilot's means to power the buses, click XML commands and read
// what the panels show, the alerts and memos; and the neighbours' words that later modules will
// write (inertial attitude, air data, radio altitude, receiver buses), set as valid.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/sound.h"
#include "core/state.h"
#include "guidance/ads.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"
#include "host/bench.h"
#include "platform/sound/sound_device.h"
#include "platform/sound_wave_fixture.h"
#include "systems/fws.h"
#include "tests/state_words.h"

namespace paneltest {

// Mouse-event indexes of "pCXMLIF_mouse_flag".
inline constexpr int kLeftClick = 1;    // MOUSE_LEFTSINGLE
inline constexpr int kRightClick = 2;   // MOUSE_RIGHTSINGLE
inline constexpr int kWheelUp = 3;      // MOUSE_WHEEL_UP
inline constexpr int kLeftRelease = 5;  // MOUSE_LEFTRELEASE

inline constexpr int32_t kSoundRotary = 47;

// Electrical panel commands the bench clicks to power the buses.
inline constexpr int kAcXtie1 = 102;
inline constexpr int kAcXtie2 = 103;

// The panel's seat: the MASTER parameters put it on the first officer's side with "00100".
enum class Seat { Captain, FirstOfficer };

class PanelBench {
 public:
  explicit PanelBench(Seat seat = Seat::Captain, std::filesystem::path root = {}) {
    simhost::BenchOptions options;
    options.masterParameters = seat == Seat::FirstOfficer ? "00100" : "00000";
    options.root = std::move(root);
    bench_ = std::make_unique<simhost::Bench>(options);
    bench_->withCalibrationFiles();
    PutSound(kSoundRotary);
  }

  // Writes a file under the host folder before the start ("Meridane\Varkel\Baro.val").
  PanelBench& file(const std::string& hostPath, const std::string& bytes) {
    bench_->writeHostFile(hostPath, bytes);
    return *this;
  }

  // Starts the module and runs it past its start-up; the sounds played so far are forgotten.
  PanelBench& start() {
    bench_->pastStartup();
    snd::ClearCallLog();
    return *this;
  }

  // Battery and ground power: the avionics bus and AC online, but neither AC bus.
  PanelBench& groundPower() {
    bench_->batteryOn().groundPower();
    return *this;
  }

  // Ground power through both AC cross-ties: every bus powered.
  PanelBench& allBuses() {
    groundPower();
    acBus1(true);
    acBus2(true);
    return *this;
  }

  // AC bus 1 or 2 on or off through its cross-tie (with ground power connected).
  PanelBench& acBus1(bool on) { return CrossTie(kAcXtie1, "ELEC_XML_Switch_AC_XTIE_1", on); }
  PanelBench& acBus2(bool on) { return CrossTie(kAcXtie2, "ELEC_XML_Switch_AC_XTIE_2", on); }

  // Clicks XML command `command` as an XML gauge does and runs the frame that dispatches it.
  PanelBench& click(int command, int mouseIndex = kLeftClick) {
    bench_->clickCommand(command, mouseIndex);
    return *this;
  }
  PanelBench& clicks(int command, int times, int mouseIndex = kLeftClick) {
    for (int i = 0; i < times; ++i) click(command, mouseIndex);
    return *this;
  }

  PanelBench& frames(int count) {
    bench_->runFrames(count);
    return *this;
  }

  // The sources of both sides valid: the aircraft at the gate with both inertial references
  // aligned (their attitude, the air data and the radio altimeters then give values) and the
  // receivers' buses on. Needs the buses powered. The sounds of the knobs turned are forgotten.
  PanelBench& validSources() {
    VOR_PowerFlags = {0, 0, 0, 0};
    bench_->alignAtGate();
    forgetSounds();
    return *this;
  }

  double var(const std::string& name) const { return bench_->var(name); }
  // Four digit variables "<prefix>0".."<prefix>3" (or from 1) as the XML gauge reads them.
  std::array<int, 4> digits(const std::string& prefix, int first = 0) const {
    std::array<int, 4> shown{};
    for (int i = 0; i < 4; ++i) shown[i] = static_cast<int>(var(prefix + std::to_string(first + i)));
    return shown;
  }

  simhost::Bench& bench() { return *bench_; }
  simhost::Host& host() { return bench_->host(); }

  // How often sound `id` was started since the start or the last forgetSounds.
  static int plays(int32_t id) {
    const auto& log = snd::CallLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [id](const snd::CallRecord& r) {
      return r.call == snd::Call::Play && r.tag == id;
    }));
  }
  static void forgetSounds() { snd::ClearCallLog(); }

  // The log lines that contain `text`.
  int logLines(const std::string& text) const {
    std::vector<std::string> lines = bench_->logLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    }));
  }

 private:
  PanelBench& CrossTie(int command, const char* switchVar, bool on) {
    if ((var(switchVar) != 0.0) != on) click(command);
    return *this;
  }

  void PutSound(int32_t id) {
    const SoundIdEntry& entry = SoundIdTable[static_cast<size_t>(id)];
    std::string folder = entry.Folder == SND_FolderHost ? "Sound\\" : "Meridane\\Varkel\\Sounds\\";
    soundtest::WaveShape shape;
    shape.dataBytes = 10000;  // 5 s of 16-bit mono at 1000 samples per second: still playing
    bench_->writeHostFile(folder + entry.File, soundtest::MakeWave(shape));
  }

  std::unique_ptr<simhost::Bench> bench_;
};

// The digits a text shows in a four-digit window: '0'-'9' as 0-9, '-' as 255, a blank as 254.
inline std::array<int, 4> Shows(const char* text) {
  std::array<int, 4> shown{};
  for (int i = 0; i < 4; ++i) {
    char c = text[i];
    shown[i] = c >= '0' && c <= '9' ? c - '0' : c == '-' ? 255 : 254;
  }
  return shown;
}

// Alerts and memos as the warning system lists them.
inline bool AlertActive(std::u16string_view text) {
  for (int32_t i = 0; i < FWS_ActiveAlertCount; ++i) {
    if (text == FWS_ActiveAlerts[static_cast<size_t>(i)]->text) return true;
  }
  return false;
}
inline int MemoCount(std::u16string_view text) {
  return static_cast<int>(std::count_if(FWS_Memos.begin(), FWS_Memos.begin() + FWS_MemoCount,
                                        [text](const char16_t* memo) { return text == memo; }));
}

// A module's block as its writer writes it now, and a block given to its reader.
inline std::string BlockBytes(StateBlockRoutine writer) {
  PanelStateFile file;
  writer(file);
  return file.bytes;
}
inline void LoadBlock(StateBlockRoutine reader, const std::string& bytes) {
  PanelStateFile file{bytes, 0, true, false};
  reader(file);
}
// The size the saved state's layout gives a module's block.
inline size_t LayoutBytes(const std::string& owner) {
  for (const StateBlock& block : STATE_BlockTable) {
    if (owner == block.owner) return block.bytes;
  }
  return 0;
}


}  // namespace paneltest
