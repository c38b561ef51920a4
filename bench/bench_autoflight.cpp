// The autoflight's cost: one closed-loop step (the flight model's step and the autoflight's
// update on the new host tick: supervision, thrust limits, servo step and frame driver) with AP1
// engaged in cruise, the thrust limit alone, and one guidance tick of the PROF descent on the
// path with the autothrottle holding the managed speed. Targets: the closed loop at least 2000
// times real time (a step of 1/18 s in under 27.8 microseconds; the "x real time" counter), the
// thrust limit under 0.5 microsecond, the guidance tick well inside the 15 microseconds that all
// the guidance modules share.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/fs.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "host/bench.h"
#include "host/flight_model.h"
#include "systems/antiice.h"
#include "systems/elec.h"
#include "fms/fms.h"

namespace {

simhost::ServoCommands Servos() { return {AFCAS_AileronServoCommand, AFCAS_ElevatorServoCommand}; }

void BM_ClosedLoopStep(benchmark::State& state) {
  auto bench = simhost::Bench::Cruise();
  ELEC_Gen1Available = 1;
  ELEC_Gen2Available = 1;
  for (int command : {99, 100, 106, 95, 97, 96, 98}) bench->clickCommand(command, 1);
  simhost::FlightModel model(bench->host(), Servos);
  model.reset(simhost::LevelCruise());
  bench->runFrames(4);
  AFCAS_SetApState(7);
  bench->runFrames(18);
  AFCAS_Controllers[AFCAS_CTL_ROLL].Target = 10.0f;
  for (auto _ : state) {
    model.step();
    FS_Tick += 1.0;
    AFCAS_ModuleCallback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);
    benchmark::DoNotOptimize(AFCAS_AileronServoCommand);
  }
  state.counters["x real time"] = benchmark::Counter(static_cast<double>(state.iterations()) * simhost::FlightModel::kStepS,
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClosedLoopStep);

void BM_ComputeThrustLimit(benchmark::State& state) {
  AFCAS_StateWord = 0;
  ANTIICE_TotalAirTemp = 15;
  int32_t rating = 0;
  int32_t altitude = 0;
  for (auto _ : state) {
    AFCAS_ThrustRating = rating;
    ADS_AirData[0].Altitude = altitude;
    AFCAS_ComputeThrustLimit();
    benchmark::DoNotOptimize(AFCAS_EprLimit);
    rating = rating == 6 ? 0 : rating + 1;
    altitude = altitude > 40000 ? -1000 : altitude + 1234;
  }
}
BENCHMARK(BM_ComputeThrustLimit);

// The four steps of the round robin in turn (thrust monitor, lateral, vertical, speed monitor)
// in the PROF descent on the path with the managed speed on the throttles.
void BM_GuidanceTickProfDescent(benchmark::State& state) {
  auto bench = simhost::Bench::Cruise();
  ELEC_Gen1Available = 1;
  ELEC_Gen2Available = 1;
  for (int command : {99, 100, 106, 95, 97, 96, 98}) bench->clickCommand(command, 1);
  ANTIICE_TotalAirTemp = -20;
  bench->runFrames(4);
  AFCAS_SetApState(7);
  AFCAS_SelectThrustRating(AFCAS_RATING_CLB);
  AFCAS_AtsButton(nullptr, MOUSE_LEFTSINGLE);
  bench->runFrames(18);
  FMS_FlightPhase = 40;
  FMS_DescentSpeed = {280, 0.76f, 30000};
  AFCAS_VerticalMode = 0x46;
  AFCAS_SetSpeedMode(24);
  for (auto _ : state) {
    AFCAS_FrameDriver();
    benchmark::DoNotOptimize(AFCAS_Controllers[AFCAS_CTL_PITCH].Target);
  }
}
BENCHMARK(BM_GuidanceTickProfDescent);

}  // namespace

BENCHMARK_MAIN();
