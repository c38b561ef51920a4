// The aircraft as the host holds it: where it is, how high and fast it flies, its attitude, the
// wind, the baro the host is set to and its weight, each said in the units a pilot uses and
// written into the host's token variables, FSUIPC offsets and the gross-weight variable in the
// host's own units. A test (and, later, the flight model) says
//
//   bench->aircraft().at(45.205, -123.575).altitudeFt(10000).ias(250).heading(90);
//
// and never writes a raw token of these.
//
// Host units: latitude in metres of arc (token 71), longitude in 2^48 units a turn (72), altitude
// in metres (73), ground elevation in metres x 256 (2), vertical speed in m/s x 256 (65), the
// Kohlsman setting in hPa x 16 (348), Mach x 20480 (64), bank 0 to 360 degrees, left wing down
// below 180 (79), track in radians (834), ground speed in m/s (832), throttle 0..16384 (128 and 163),
// N1 in percent (626, 645), net thrust in pounds (633, 652), N2 in percent (627, 646), TGT in
// degrees Rankine (631, 650), the fuel valves 1 open, 0 shut (130, 165); TAS in kt x 128 (FSUIPC
// 0x02B8, 2 bytes), ground speed in m/s x 65536 (0x02B4),
// mass in slugs (0x30C8); the flap handle 0..16383 (329), the speed-brake handle 0..16383 (325),
// the parking brake 0 or 32767 (323), the brake pedals 0..16383 (320, 321), the gear legs 0 up,
// 16383 down (332, 333, 334) and the gear handle 0 up, 16383 down (331), the elevator trim in radians (783); the pilot's control axes
// (FSUIPC 0x3328, 0x332A, 0x332C) and the module's surface commands (0x0BB2, 0x0BB6, 0x0BBA)
// with the axes it took over (0x310A), signed 16-bit.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace simhost {

class Host;

class Aircraft {
 public:
  explicit Aircraft(Host& host) : host_(host) {}

  // Position in degrees, north and east positive. The host keeps it to the half micro-degree, so
  // that the module's truncation gives the micro-degree asked for.
  Aircraft& at(double latDeg, double lonDeg);
  Aircraft& altitudeFt(double feet);
  Aircraft& groundElevationFt(double feet);
  Aircraft& onGround(bool onGround);
  Aircraft& verticalSpeedFpm(double feetPerMinute);
  // Indicated airspeed and Mach; the true airspeed (FSUIPC and token 86); the ground speed.
  Aircraft& ias(double knots);
  Aircraft& mach(double mach);
  Aircraft& tas(double knots);
  Aircraft& groundSpeed(double knots);
  // Engines: the throttle lever of both engines (0..16384), and one engine's (0 or 1) N1 in
  // percent and net thrust in pounds.
  Aircraft& throttle(double position);
  Aircraft& engineN1(int engine, double percent);
  Aircraft& engineThrust(int engine, double pounds);
  // One engine's N2 in percent, turbine gas temperature in degrees C and fuel valve (open or
  // shut).
  Aircraft& engineN2(int engine, double percent);
  Aircraft& engineTgtC(int engine, double celsius);
  Aircraft& engineFuelValve(int engine, bool open);
  double throttlePosition() const;
  // One engine's fuel flow (lb/h), vibration (the host's units), oil pressure (psi) and oil
  // temperature (degrees C).
  Aircraft& engineFuelFlowPph(int engine, double poundsPerHour);
  Aircraft& engineVibration(int engine, double vibration);
  Aircraft& engineOilPressurePsi(int engine, double psi);
  Aircraft& engineOilTempC(int engine, double celsius);
  double engineN1Percent(int engine) const;
  // The fuel tanks in gallons (centre, left, right), and the fuel tank an engine's host selector
  // feeds from (the value of its last selector event).
  Aircraft& fuelTankGallons(double centre, double left, double right);
  double fuelSelector(int engine) const;
  // The host tick (token 1, 0 to 65535; the host moves it on one a frame).
  Aircraft& hostTick(double tick);
  // The host's slew mode (the aircraft moved by hand, FSUIPC 0x05DC) and its pause (0x0264).
  Aircraft& slewing(bool on);
  Aircraft& paused(bool on);
  // Pitch (positive nose down) and bank (positive left wing down), degrees, the host's signs.
  Aircraft& attitude(double pitchDeg, double bankDeg);
  Aircraft& heading(double degrees);
  // The load factor in g (token 351, 624 per g; the host starts at 1 g).
  Aircraft& loadFactorG(double g);
  // The track over the ground, kept to the half tenth of a degree like the position.
  Aircraft& track(double degrees);
  // The slip ball, -127 (full left) to 127.
  Aircraft& slipBall(double ball);
  // The wind: the direction it blows from (degrees) and its speed.
  Aircraft& wind(double fromDeg, double knots);
  // The host's baro setting and the static air temperature.
  Aircraft& kohlsmanHpa(double hectopascals);
  Aircraft& staticTempC(double celsius);
  // The total air temperature (token 350, held in 256ths of a degree's share: degrees / 256).
  Aircraft& totalTempC(double celsius);
  // The cloud layers of the host's weather at the aircraft (FSUIPC 0xC27C): the layer count
  // (the number of layers given unless `layerCount` says otherwise), then one 16-byte record a
  // layer, at most 24: upper and lower altitude in metres (16-bit), the precipitation rate
  // (byte 13).
  struct CloudLayer {
    double upperM;
    double lowerM;
    int precipitationRate;
  };
  Aircraft& cloudLayers(const std::vector<CloudLayer>& layers, std::optional<int32_t> layerCount = std::nullopt);
  // The two throttle levers in the host's lever units (tokens 128 and 163, 16383 full forward).
  Aircraft& throttleLevers(double lever1, double lever2);
  // Flight controls: the pilot's elevator, aileron and rudder axes (-16384..16384, positive nose
  // up, right, right), the flap handle, the speed-brake handle, the elevator trim.
  Aircraft& pilotAxes(double elevator, double aileron, double rudder);
  Aircraft& flapHandle(double handle);
  Aircraft& speedBrakeHandle(double handle);
  Aircraft& elevatorTrimRad(double radians);
  double flapHandlePosition() const;
  double speedBrakeHandlePosition() const;
  double elevatorTrimRadians() const;
  // The surface command the module wrote for axis 0 elevator, 1 aileron, 2 rudder, and the bits
  // of the axes it took over from the host (bit 0 elevator, 1 aileron, 2 rudder, 3 throttle).
  int16_t surfaceCommand(int axis) const;
  uint8_t controlsTakenOver() const;
  // Brakes and gear: the pedals (0..16383), the parking brake, all three legs down or up.
  Aircraft& brakePedals(double left, double right);
  Aircraft& parkingBrake(bool set);
  bool parkingBrakeSet() const;
  Aircraft& gearDown(bool down);
  // Where the legs stand (0 left main, 1 nose, 2 right main; 0 up, 16383 down) and the host's
  // gear handle (0 up, 16383 down), which the gear keys move (host/key_table.h).
  double gearLegPosition(int leg) const;
  double gearHandlePosition() const;
  // The COM radios (0 or 1): active and standby frequency in MHz (118.000 to 136.975 in 25 kHz
  // steps), which the host keeps as BCD words (tokens 23, 617, 870, 871); a frequency outside the
  // band is written as the host's -1, no frequency. Read back in MHz (-1 for no frequency).
  Aircraft& comFrequencies(int radio, double activeMhz, double standbyMhz);
  double comActiveMhz(int radio) const;
  double comStandbyMhz(int radio) const;
  // The host's audio selection: its bits (token 623, kAudioIls ... in key_table.h), and the COM
  // receivers it has on (874, 875) and its "both" switch (876).
  Aircraft& audioSelection(uint32_t bits);
  uint32_t audioSelection() const;
  Aircraft& comReceivers(bool com1, bool com2, bool both);
  bool comReceiving(int radio) const;
  bool comReceivingBoth() const;
  // The gross weight the weight gauge shows ("XML_WEIGHT_GW") and the host's mass.
  Aircraft& grossWeightKg(double kilograms);
  Aircraft& massKg(double kilograms);

 private:
  Host& host_;
};

}  // namespace simhost
