// The ILS approach to runway 09 of ILSA (afcas_lateral_bench.h: threshold N45 W123 at sea level,
// 110.30, a 3-degree path) flown by the stand-in host's flight model with AP1: the closed-loop
// approach test and the display pictures start from here.
#pragma once

#include <gtest/gtest.h>

#include "guidance/afcas.h"
#include "guidance/vor.h"
#include "host/flight_model.h"
#include "systems/antiice.h"
#include "tests/guidance/afcas_lateral_bench.h"

namespace lateraltest {

inline constexpr int kIlsFramesPerSecond = 18;
inline constexpr int kIlsLeftClick = 1, kIlsRightClick = 2;
inline constexpr int kAtsButton = 8, kLandButton = 19, kAltButton = 23, kEfisAppVor = 34;
inline constexpr int kIlsCourseUp = 296, kIlsFreqUp = 298;
inline constexpr double kIlsModelMassKg = 38000.0;  // the feed-forward's mass term is 0 at 38 t

// The model level at `altitudeFt` and `iasKt`, heading `headingDeg`, `outNm` before the
// threshold on the extended centreline and `southNm` south of it.
inline simhost::FlightState LevelBeforeIlsa(double outNm, double southNm, double altitudeFt, double iasKt,
                                            double headingDeg) {
  const Position out = Along(kIlsLat, kIlsLon, 270.0, outNm);
  const Position start = Along(out.lat, out.lon, 180.0, southNm);
  simhost::FlightState s = simhost::LevelCruise();
  s.latDeg = start.lat;
  s.lonDeg = start.lon;
  s.altitudeFt = altitudeFt;
  s.tasKt = iasKt * iasKt / simhost::IndicatedFromTrue(iasKt, altitudeFt);
  s.headingDeg = headingDeg;
  s.pitchDeg = -7.0;  // level at 160 kt
  s.throttle = 6360;
  s.n1Percent = 51;
  return s;
}

// AP1 engaged in heading hold on the model started at `state`, the autothrottle on `iasKt`;
// then the ILS tuned to 110.30 on course 090, CLB, ALT hold and EFIS APP. `fly(frames)` steps
// the model and the module together.
template <typename Fly>
void StartIlsApproach(simhost::Bench& bench, simhost::FlightModel& model, const simhost::FlightState& state,
                      int32_t iasKt, Fly fly) {
  bench.aircraft().massKg(kIlsModelMassKg).groundElevationFt(0.0);
  ANTIICE_TotalAirTemp = 0;  // the thrust limits need a temperature
  ANTIICE_OutsideAirTemp = -5;
  model.reset(state);
  fly(4);
  bench.clickCommand(kAtsButton, kIlsLeftClick);
  AFCAS_IasTarget = 250;
  AFCAS_SetSpeedMode(14);
  AFCAS_SetApState(7);
  fly(2 * kIlsFramesPerSecond);
  ASSERT_EQ(AFCAS_LateralMode, 0x11);
  for (int i = 0; i < 2; ++i) bench.clickCommand(kIlsFreqUp, kIlsRightClick);  // 110.10
  for (int i = 0; i < 2; ++i) bench.clickCommand(kIlsFreqUp, kIlsLeftClick);   // 110.15, 110.30
  for (int i = 0; i < 9; ++i) bench.clickCommand(kIlsCourseUp, kIlsRightClick);
  ASSERT_EQ(VOR_Receivers[kVorIlsReceiver].ActiveFreq, 0x1030u);
  ASSERT_EQ(VOR_Receivers[kVorIlsReceiver].Course, 90);
  AFCAS_SelectThrustRating(AFCAS_RATING_CLB);
  bench.clickCommand(kAtsButton, kIlsLeftClick);
  AFCAS_IasTarget = iasKt;
  bench.clickCommand(kAltButton, kIlsLeftClick);    // hold the altitude
  bench.clickCommand(kEfisAppVor, kIlsLeftClick);  // APP
  fly(2);
  ASSERT_NE(VOR_Receivers[kVorIlsReceiver].ToFrom, 0);
}

}  // namespace lateraltest
