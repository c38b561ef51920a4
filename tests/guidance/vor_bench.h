// A bench for the navigation receivers: the glareshield panel bench on a host folder whose
// navigation files the test gives (the module's database and the host's radio world read the
// same files), started with every bus powered; the pilot's knobs of the three control heads and
// the aircraft placed by distance and bearing from a point.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "fms/navdb.h"
#include "guidance/efis_panel_bench.h"
#include "guidance/vor.h"

namespace vortest {

using paneltest::PanelBench;

// XML commands of the control heads: course up/down, frequency up/down per receiver.
struct HeadCommands {
  int courseUp, courseDown, freqUp, freqDown;
};
inline constexpr HeadCommands kHeads[kVorReceiverCount] = {{288, 289, 290, 291}, {292, 293, 294, 295}, {296, 297, 298, 299}};

// A sample navigation file of the tree.
inline std::string SampleFile(const std::string& name) {
  std::ifstream in(std::string(SKARN_SOURCE_DIR) + "/data/host/Meridane/NavData/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The place `nm` from (lat, lon) on true bearing `deg`, on a sphere.
struct Place {
  double lat, lon;
};
inline Place Along(Place from, double deg, double nm) {
  constexpr double kRad = 3.14159265358979323846 / 180.0;
  const double d = nm / (10800.0 / 3.14159265358979323846), t = deg * kRad, p1 = from.lat * kRad;
  const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(t));
  const double l = std::atan2(std::sin(t) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
  return {p2 / kRad, from.lon + l / kRad};
}

class RadioBench {
 public:
  // The module started on its own navigation files, every bus on, the needles' heading 270.
  explicit RadioBench(const std::string& navaids, const std::string& airports = "") {
    panel_.file("Meridane\\NavData\\navaids.txt", navaids)
        .file("Meridane\\NavData\\airports.txt", airports)
        .file("Meridane\\NavData\\waypoints.txt", "")
        .file("Meridane\\NavData\\ats.txt", "");
    panel_.start().allBuses();
    place({51.0, 0.0}, 0.0);
  }

  PanelBench& panel() { return panel_; }
  simhost::Bench& bench() { return panel_.bench(); }

  // The aircraft at `at`, `altitudeFt` over ground at 0 ft, heading `heading`; one frame.
  RadioBench& place(Place at, double altitudeFt, double heading = 270.0) {
    bench().aircraft().at(at.lat, at.lon).altitudeFt(altitudeFt).groundElevationFt(0).heading(heading).track(heading);
    bench().runFrames(1);
    return *this;
  }

  // Turns receiver r's frequency knob (1 MHz steps, then 0.05 MHz steps) until its window reads
  // `text` ("113.60"); fails the test when it never does.
  RadioBench& dial(int r, const std::string& text) {
    const HeadCommands& head = kHeads[r];
    for (int i = 0; i < 12 && FreqText(r).substr(0, 3) != text.substr(0, 3); ++i) {
      panel_.click(head.freqUp, paneltest::kRightClick);
    }
    for (int i = 0; i < 24 && FreqText(r) != text; ++i) panel_.click(head.freqUp);
    EXPECT_EQ(FreqText(r), text);
    return *this;
  }

  static std::string FreqText(int r) { return std::string(VOR_FreqText[static_cast<size_t>(r)].data()); }

  // The record of that ident in the database, -1 when none.
  static int32_t Record(const char16_t* ident) {
    int32_t found[4];
    return NAV_FindIdent(found, ident) > 0 ? found[0] : -1;
  }

  // The named window digits "<prefix>0".."<prefix>(n-1)".
  std::vector<int> digits(const std::string& prefix, int n) const {
    std::vector<int> shown;
    for (int i = 0; i < n; ++i) shown.push_back(static_cast<int>(panel_.var(prefix + std::to_string(i))));
    return shown;
  }

  // Runs frames until VOR receiver r has been tuned and identified with what it hears now.
  RadioBench& identify(int r) {
    for (int i = 0; i < 2 * (kVorTuneStepLast + 1); ++i) {
      bench().runFrames(1);
      if (VOR_TuneReceiver == r && VOR_TuneStep == kVorTuneStepLast) break;
    }
    bench().runFrames(2);  // the bearing and DME of both receivers
    return *this;
  }

 private:
  PanelBench panel_;
};

}  // namespace vortest
