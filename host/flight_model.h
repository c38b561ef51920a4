// A point-mass flight model for the stand-in host: enough flight for the autopilot's loops to
// close, stepped at the bench's 18 frames a second and written through the aircraft-state API.
//
// Signs are the host's: bank (token 79) positive left wing down, pitch (token 77) positive nose
// down; a positive aileron command rolls right, a positive elevator command pitches up. The
// magnetic variation is 0, there is no wind, and heading and track are the same.
//
// Each step it
//   - rolls and pitches at rates proportional to the surface commands (read through the `servos`
//     callback: SurfaceCommandsFromHost reads what the module's flight controls wrote), each
//     lagging 0.3 s;
//   - takes the angle of attack from the autopilot's pitch feed-forward speed table plus a small
//     bias, so that the path climbs or descends by the pitch above it;
//   - climbs with the air mass when it rises (a vertical gust);
//   - accelerates by thrust against a drag that grows with the square of the speed and against
//     the climb, with the mass the host holds (28 t without one); turns at g tan(bank) / V;
//     moves the position along the heading;
//   - takes the throttle lever (token 128) and the elevator trim (token 783) where the host's key
//     table left them (host/key_table.h: the throttle key 65697, the trim keys 65615 and 65607),
//     and spools N1 (tokens 626, 645) after the lever with a lag; the thrust it writes (633, 652),
//     from which the engines' EPR follows, is the thrust flown.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>

#include "host/aircraft.h"
#include "host/host.h"
#include "host/key_table.h"

namespace simhost {

// Surface commands, -16384..16384.
struct ServoCommands {
  int32_t aileron = 0;
  int32_t elevator = 0;
};

// The surface commands the module's flight controls write to the host (elevator at FSUIPC
// 0x0BB2, ailerons at 0x0BB6, signed 16-bit): what simhost flies on, the module's own servo words
// not being visible to it.
ServoCommands SurfaceCommandsFromHost(const Host& host);

// The model's state, in a pilot's units.
struct FlightState {
  double latDeg = 0.0, lonDeg = 0.0;
  double altitudeFt = 0.0;
  double tasKt = 0.0;
  double headingDeg = 0.0;
  double bankDeg = 0.0;       // positive left wing down
  double pitchDeg = 0.0;      // positive nose down
  double rollRateDps = 0.0;   // positive rolling right
  double pitchRateDps = 0.0;  // positive pitching up
  double verticalSpeedFpm = 0.0;
  double verticalGustFpm = 0.0;  // the air mass rising (negative sinking), carrying the aircraft
  double throttle = 8000.0;   // 0..16384
  double n1Percent = 60.0;
  double trim = 0.0;          // elevator units the trim holds (token 783, kTrimUnitsPerRadian)
  double timeS = 0.0;
};

class FlightModel {
 public:
  static constexpr double kStepS = 1.0 / 18.0;

  FlightModel(Host& host, std::function<ServoCommands()> servos) : host_(host), aircraft_(host), servos_(std::move(servos)) {}

  // Starts from `state` and writes it to the host.
  void reset(const FlightState& state);
  // One step of kStepS: reads the surface commands, the throttle and the trim, moves, writes the
  // host.
  void step();
  const FlightState& state() const { return state_; }
  // The air mass rising at `fpm` (0 for still air) from the next step on.
  void setVerticalGust(double fpm) { state_.verticalGustFpm = fpm; }
  const ServoCommands& lastServos() const { return servos_now_; }

  // A CSV record of the run: a header line, then one line a step.
  static void WriteCsvHeader(std::ostream& out);
  void writeCsvLine(std::ostream& out) const;

 private:
  void ReadLevers();
  void Write();
  // The host's mass (FSUIPC 0x30C8), or 28 t when it holds none.
  double MassKg() const;

  Host& host_;
  Aircraft aircraft_;
  std::function<ServoCommands()> servos_;
  ServoCommands servos_now_;
  FlightState state_;
};

// Elevator units of trim per radian of the host's elevator trim: a trim key moves 20 units.
inline constexpr double kTrimUnitsPerRadian = 20.0 / kTrimStepRadians;

// Level at FL350, 460 kt true, heading 090, near the bench's cruise, with the thrust that holds
// the speed.
FlightState LevelCruise();

// The indicated airspeed and Mach of a true airspeed at a pressure altitude (ISA).
double IndicatedFromTrue(double tasKt, double altitudeFt);
double MachFromTrue(double tasKt, double altitudeFt);

}  // namespace simhost
