// A point-mass flight model for the stand-in host: enough flight for the autopilot's loops to
// close and for a whole flight from a standing start, stepped at the bench's 18 frames a second
// and written through the aircraft-state API.
//
// Signs are the host's: bank (token 79) positive left wing down, pitch (token 77) positive nose
// down; a positive aileron command rolls right, a positive elevator command pitches up. The
// magnetic variation is 0, there is no wind, and heading and track are the same.
//
// Each step it
//   - rolls and pitches at rates proportional to the surface commands (read through the `servos`
//     callback: SurfaceCommandsFromHost reads what the module's flight controls wrote, the trim
//     added to the elevator), each lagging 0.3 s;
//   - takes the lift the path needs, the weight at the host's mass times the load factor of the
//     bank (L cos(bank) = W cos(path)), and reads the angle of attack off a lift curve whose zero
//     moves with the flaps, dropping with the speed brakes and the lift dumpers; the flight path
//     is the pitch attitude less that angle (the angle's tilt in the bank, a few tenths of a
//     degree at 25 degrees, is left out, as the autopilot's pitch feed-forward leaves it out);
//   - accelerates by thrust against the drag of the polar CD = CD0 + k CL^2, CD0 the clean
//     airframe's plus the flaps', gear's, speed brakes' and lift dumpers' shares, and a wave drag
//     above the critical Mach, and against the climb; turns at g tan(bank) / V;
//   - climbs with the air mass when it rises (a vertical gust);
//   - on the ground (at or below the ground elevation, token 2) rolls on its wheels against
//     rolling friction and the brakes (pedals, tokens 320 and 321, or the parking brake, 323) on
//     the weight the wing does not carry, holds the wings level and the nose between the ground
//     attitude and the tail's clearance, lowers the nose at 3 degrees a second when the elevator
//     does not hold it up, and leaves the ground once the pitch is above the angle of attack
//     that carries the weight; a descent to the ground elevation is a touchdown;
//   - takes the throttle lever (token 128) and the elevator trim (token 783) where the host's key
//     table left them (host/key_table.h: the throttle key 65697, the trim keys 65615 and 65607),
//     the flap handle (329, the flaps following at 2 degrees a second), the gear legs (332 to
//     334), the speed-brake handle (325) and the lift dumpers the module shows ("LiftDumper").
//     An engine runs while its fuel valve (tokens 130, 165) is open or its N1 (626, 645) stands
//     at idle or above; then its N1 spools after the lever (below 0 in reverse) with a lag, and
//     the model writes its N1, N2, TGT, fuel flow and the thrust flown (633, 652), from which the
//     engines' EPR follows. An engine that does not run is left to the host's starter and the
//     script, and gives no thrust.
//
// Its numbers, for an airliner of this size (a twin jet of 38 t maximum take-off mass, the long
// body's 44.5 t) with the published figures of its class and textbook relations:
//   - wing area 93.5 m^2, aspect ratio 8.4 (class figures of a 100-seat twin jet);
//   - the clean lift curve is the autopilot's pitch feed-forward speed table read at its 38 t:
//     each speed's level pitch the angle of attack of the lift coefficient that carries 38 t
//     there (0 degrees at CL 0.23, 2.3 at 0.39, 9.2 at 1.09), a slope of 0.07 to 0.11 per degree
//     where it is flown, about the textbook swept wing's (Helmholtz's relation gives 0.080 for
//     this aspect ratio and 25 degrees of sweep); so the model and the feed-forward agree in
//     level flight, and the mass and the bank's load factor move the angle along the curve; the
//     flaps shift it by the feed-forward's flap table (1.77, 3.25, 5.08 and 8.82 degrees at the
//     handle's 8, 15, 25 and 42 degrees); the maximum lift 1.45 clean, 0.84 more with full flaps:
//     at 36 t the full-flap stall is 101 kt and 1.23 times that the approach page's VREF of
//     125 kt;
//   - drag: CD0 0.021 clean (a lift-to-drag ratio of 15.7 at best, the class's 15 to 17), 0.0015
//     per degree of flap (0.063 with full flaps), 0.020 with the gear down, 0.030 with the speed
//     brakes out, 0.05 with the lift dumpers out; induced k = 1 / (pi A e) with Oswald's e 0.78;
//     wave drag 20 (M - 0.74)^4 above Mach 0.74 (Lock's relation);
//   - thrust: 14500 lbf an engine at sea level and 100 % N1 (the class's 13900 to 15400 lbf; the
//     take-off EPR of 1.65 at sea level is 11600 lbf by the engines' EPR reference), 5 % of it at
//     idle (22 % N1) and the square of the N1's share above idle between, falling with the air's
//     density as the EPR reference does (0.30 of it at FL350); reverse gives 45 % of the forward
//     thrust at the same N1;
//   - on the ground: rolling friction 0.02, braking friction 0.4 at full pedal, the nose on the
//     ground at 0 degrees, the tail at 13 degrees;
//   - the mass the host holds (FSUIPC 0x30C8), or 28 t without one.
// It has no stall: the angle of attack stays below 18 degrees, and the ground roll does not leave
// the ground before the wing can carry the weight.
#pragma once

#include <array>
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
  double throttle = 8000.0;   // 0..16384, below 0 in reverse
  double n1Percent = 60.0;    // both engines' at a reset; the mean of the two while flying
  double trim = 0.0;          // elevator units the trim holds (token 783, kTrimUnitsPerRadian)
  double timeS = 0.0;
  bool onGround = false;
  double flapDeg = 0.0;       // where the flaps stand (the handle's 0, 8, 15, 25, 42 degrees)
  double alphaDeg = 0.0;      // the angle of attack flown, the last step's
};

class FlightModel {
 public:
  static constexpr double kStepS = 1.0 / 18.0;

  FlightModel(Host& host, std::function<ServoCommands()> servos) : host_(host), aircraft_(host), servos_(std::move(servos)) {}

  // Starts from `state` (both engines at its N1) and writes it to the host.
  void reset(const FlightState& state);
  // One step of kStepS: reads the surface commands, the levers and the configuration, moves,
  // writes the host.
  void step();
  const FlightState& state() const { return state_; }
  // One engine's (0 or 1) N1 as the model holds it.
  double engineN1(int engine) const { return engineN1_[engine == 1 ? 1 : 0]; }
  // The air mass rising at `fpm` (0 for still air) from the next step on.
  void setVerticalGust(double fpm) { state_.verticalGustFpm = fpm; }
  const ServoCommands& lastServos() const { return servos_now_; }

  // A CSV record of the run: a header line, then one line a step.
  static void WriteCsvHeader(std::ostream& out);
  void writeCsvLine(std::ostream& out) const;

 private:
  struct Configuration {
    double gearDown = 0.0;        // 0 up .. 1 down
    double speedBrakes = 0.0;     // 0 in .. 1 out
    double liftDumpers = 0.0;     // 0 stowed .. 1 out
    double brakes = 0.0;          // 0 off .. 1 full
    double groundElevationFt = 0.0;
  };
  void ReadLevers();
  Configuration ReadConfiguration() const;
  void StepEngines();
  double ThrustN() const;
  void Write();
  // The host's mass (FSUIPC 0x30C8), or 28 t when it holds none.
  double MassKg() const;

  Host& host_;
  Aircraft aircraft_;
  std::function<ServoCommands()> servos_;
  ServoCommands servos_now_;
  FlightState state_;
  std::array<double, 2> engineN1_ = {60.0, 60.0};
  std::array<bool, 2> engineRuns_ = {true, true};
  std::array<bool, 2> valveSeen_ = {false, false};  // the host has opened the engine's fuel valve
  double pathDeg_ = 0.0;  // the flight path angle, positive climbing
};

// Elevator units of trim per radian of the host's elevator trim: a trim key moves 20 units.
inline constexpr double kTrimUnitsPerRadian = 20.0 / kTrimStepRadians;

// Level at FL350, 460 kt true, heading 090, near the bench's cruise, with the thrust that holds
// the speed at 38 t.
FlightState LevelCruise();

// The indicated airspeed and Mach of a true airspeed at a pressure altitude (ISA).
double IndicatedFromTrue(double tasKt, double altitudeFt);
double MachFromTrue(double tasKt, double altitudeFt);

}  // namespace simhost
