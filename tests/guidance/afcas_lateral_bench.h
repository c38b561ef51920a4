// A bench for the lateral guidance: the bench's cruise over a small navigation data set of its
// own, with a primary plan that turns 60 degrees right at its middle fix.
//
//   ORIG  N45.205 W124.000   the origin, 42 NM west of BRAVO
//   BRAVO N45.205 W123.000   the turn: the plan comes in on about 090 and leaves on 150
//   CHARL 30 NM from BRAVO on 150
//   DEST  30 NM further on 150
//   ILSA  an airport at N45 W123 at sea level: runway 09 of 10000 ft from there with an ILS on
//         110.30 and a 3-degree glide path; its other end, runway 27, has an ILS on the same
//         frequency, whose localizer antenna stands 1000 ft before the threshold of 09
//
// There is no magnetic variation anywhere.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/geodesy.h"
#include "fms/navdb.h"
#include "host/bench.h"

namespace lateraltest {

inline constexpr double kBravoLat = 45.205, kBravoLon = -123.0;
inline constexpr double kIlsLat = 45.0, kIlsLon = -123.0;  // the threshold of ILSA's runway 09
inline constexpr double kIlsRunwayFt = 10000.0;
inline constexpr double kFeetPerNm = 6076.1;
inline constexpr float kInboundCourse = 90.0f;    // about: the great circle from ORIG
inline constexpr float kOutboundCourse = 150.0f;

// A position `nm` from (lat, lon) along true course `courseDeg`, degrees (flat: the legs are
// short and far from the poles).
struct Position {
  double lat, lon;
};
inline Position Along(double lat, double lon, double courseDeg, double nm) {
  const double rad = courseDeg * M_PI / 180.0;
  return {lat + nm * std::cos(rad) / 60.0, lon + nm * std::sin(rad) / 60.0 / std::cos(lat * M_PI / 180.0)};
}

class LateralBench {
 public:
  // `hostFonts`: with the sample host's display fonts, as the pictures need.
  explicit LateralBench(bool hostFonts = false) {
    root_ = std::filesystem::temp_directory_path() /
            ("afcas-lateral-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(root_ / "Meridane" / "NavData");
    if (hostFonts) {
      const std::filesystem::path fonts = std::filesystem::path("Meridane") / "Varkel" / "Fonts";
      std::filesystem::create_directories(root_ / fonts);
      std::filesystem::copy(std::filesystem::path(SKARN_HOST_ROOT) / fonts, root_ / fonts,
                            std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    }
    const Position charlie = Along(kBravoLat, kBravoLon, kOutboundCourse, 30.0);
    const Position threshold27 = Along(kIlsLat, kIlsLon, 90.0, kIlsRunwayFt / kFeetPerNm);
    const Position dest = Along(charlie.lat, charlie.lon, kOutboundCourse, 30.0);
    Write("airports.txt", "A,ORIG,ORIGIN,45.205,-124.0,100,5000,6000\nA,DEST,DESTINATION," + Text(dest.lat) + "," +
                              Text(dest.lon) + ",200,5000,6000\n" +
                              "A,ILSA,ILS AIRPORT,45.0,-123.0,0,5000,6000\n"
                              "R,09,090,10000,0,1,110.30,0,45.000000,-123.000000,0,3.00,0,0,0\n"
                              "R,27,270,10000,0,1,110.30,0," +
                              Text(threshold27.lat) + "," + Text(threshold27.lon) + ",0,3.00,0,0,0\n");
    Write("navaids.txt", "");
    Write("waypoints.txt", "BRAVO,45.205,-123.0,XX\nCHARL," + Text(charlie.lat) + "," + Text(charlie.lon) + ",XX\n");
    Write("ats.txt", "");
    simhost::BenchOptions options;
    options.root = root_;
    bench_ = simhost::Bench::Cruise(options);
    bench_->generatorsOn();  // the ground power drops out once the aircraft moves
  }
  ~LateralBench() {
    bench_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  LateralBench(const LateralBench&) = delete;
  LateralBench& operator=(const LateralBench&) = delete;

  simhost::Bench& operator*() { return *bench_; }
  simhost::Bench* operator->() { return bench_.get(); }

  // The record of an ident of the data set, -1 when it has none.
  static int32_t Nav(const char16_t* ident) {
    int32_t found[4];
    return NAV_FindIdent(found, ident) > 0 ? found[0] : -1;
  }

  // ORIG, BRAVO, CHARL, DEST in cruise, BRAVO the TO fix.
  static FlightPlan* PlanThroughBravo() {
    FlightPlan* plan = &FPLN_Primary;
    plan->Origin = Nav(u"ORIG");
    plan->Destination = Nav(u"DEST");
    FPLN_ResetToOriginDestination(plan);
    FPLN_InsertLegAndRecompute(plan, 1, Nav(u"BRAVO"), 0);
    FPLN_InsertLegAndRecompute(plan, 2, Nav(u"CHARL"), 0);
    FPLN_Recompute(plan);
    plan->ActiveLeg = 1;
    FPLN_BuildSequence(plan);
    FMS_SetFlightPhase(FMS_PHASE_CRUISE);
    return plan;
  }

 private:
  static std::string Text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "Meridane" / "NavData" / name) << text;
  }
  static inline int counter_ = 0;
  std::filesystem::path root_;
  std::unique_ptr<simhost::Bench> bench_;
};

}  // namespace lateraltest
