/*
 * Traffic computation (TCAS).
 *
 * The collision-avoidance logic behind the transponder's TCAS panel. Once a cycle of 18 updates
 * (one second at the host's rate) it lists the host's aircraft within 40 NM through the host's
 * traffic information ("ITrafficInfo", platform/traffic_api.h) and keeps up to 95 of them in
 * TCAS_TrafficList, matched by the host's object id, with their position, altitude and rates
 * per scan; the own aircraft comes from the IRS 1 position and the host's true altitude. Over the
 * next 16 updates each entry is evaluated once against the TCAS II sensitivity levels (by own
 * altitude): the time to the closest point of approach on straight lines, the miss distance and
 * the vertical separation then make it other traffic, proximate traffic, a traffic advisory (TA)
 * or a resolution advisory (RA), whose sense and strength this module chooses and announces. The
 * last update publishes the display block the navigation display draws (TCAS_Traffic) and the
 * PFD's vertical-speed bands and pitch limits of an RA.
 *
 * Nothing is simulated below 360 ft above the ground (by own altitude minus radio height); no RA
 * at or below 1000 ft radio height, no descent below 1100 ft, no TA below 10 ft. With the knob at
 * TA ONLY the computation runs as with TA/RA, but no resolution advisory is voiced.
 *
 * Voices (TCAS_PlayVoice): 0 traffic, 1 and 3 climb, 2 and 4 descend, 5 adjust vertical speed
 * to level off, 10 and 11 maintain, 13 clear of conflict.
 */
#include "guidance/tcas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/units.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/isdu.h"
#include "platform/traffic_api.h"

int32_t TCAS_TaCount = 0;
int32_t TCAS_RaCount = 0;
std::array<float, 2> TCAS_PitchLimits = {kTcasNoPitchLimit, kTcasNoPitchLimit};
int32_t TCAS_GuidanceUpdated = 0;
std::array<float, TCAS_BAND_COUNT> TCAS_VsBands = {kTcasNoLowerBand, kTcasNoUpperBand, 35.0f, 35.0f};
TcasTraffic TCAS_Traffic;
int32_t TCAS_MapRequest = 0;

std::array<TcasTrafficObject, kTcasListSlots> TCAS_TrafficList{};
int32_t TCAS_TrafficCount = 0;
TcasTrafficObject TCAS_Own{};
int32_t TCAS_Phase = 0;
int32_t TCAS_EvalIndex = 0;
int32_t TCAS_EvalPerUpdate = 1;
int32_t TCAS_EvalFrames = 0;
int32_t TCAS_RaTargetVsBand = 0;
int32_t TCAS_RaVsLow = -kTcasOpenVs;
int32_t TCAS_RaVsHigh = kTcasOpenVs;
std::array<char, kTcasNameBytes> TCAS_OwnCallsign{};

namespace {

constexpr const char* kModule = "TCAS";

constexpr int32_t kSoundTraffic = 37;
constexpr int32_t kSoundFirstAdvisory = 23;  // + code 1 to 13
constexpr int32_t kVoiceLast = 13;
enum Voice : int32_t {
  VOICE_TRAFFIC = 0,
  VOICE_CLIMB = 1,
  VOICE_DESCEND = 2,
  VOICE_CLIMB_CROSSING = 3,
  VOICE_DESCEND_CROSSING = 4,
  VOICE_LEVEL_OFF = 5,
  VOICE_MAINTAIN = 10,
  VOICE_MAINTAIN_CROSSING = 11,
  VOICE_CLEAR = 13,
};

constexpr int8_t kModeTaRa = 4;
int8_t gMode = 0;
int8_t gRange = 1;

// The host's traffic information and the ids of what the scan reads.
TrafficObject* gTraffic = nullptr;
int32_t gVarLat = -1, gVarLon = -1, gVarAlt = -1, gVarUser = -1;
int32_t gUnitDegrees = -1, gUnitFeet = -1, gUnitBool = -1;

constexpr double kScanRadiusMetres = 74080.0;  // 40 NM
constexpr double kGroundMarginFt = 360.0;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kFeetPerMetre = 3.28095;
constexpr int32_t kTokenAltitude = 73;  // m, true
constexpr int32_t kEvalUpdates = 16;
constexpr double kSecondsPerMinute = 60.0;
constexpr double kNoVerticalTau = 9999999.0;
constexpr double kSquareNmPerSquareDeg = 3600.0;
constexpr double kProximateRangeSq = 0.01;  // 6 NM
constexpr double kProximateAltFt = 1200.0;
constexpr int32_t kTagLimitFt = 9900;
constexpr int32_t kTrendFpm = 500;

// Radio heights of the advisories, ft.
constexpr int32_t kNoTaBelowFt = 10;
constexpr int32_t kNoRaAtOrBelowFt = 1000;
constexpr int32_t kNoDescentAtOrBelowFt = 1100;
constexpr int32_t kGroundTestBelowFt = 1750;

// The RA choice's rates, ft/min.
constexpr double kStrongRate = 1500.0;
constexpr double kCrossingRate = 4400.0;
constexpr double kCrossingUpRate = 2000.0;
constexpr int32_t kClimbTarget = 2000;
constexpr int32_t kDescendTarget = -2000;
constexpr int32_t kStrongClimbTarget = 3000;
constexpr int32_t kStrongDescendTarget = -3000;
constexpr int32_t kGreenHalf = 250;

// The PFD's band edges and pitch targets.
constexpr double kUpperEdgeMax = 52.0;
constexpr double kLowerEdgeMin = 19.5;
constexpr float kNoUpperEdge = 18.0f;
constexpr float kNoLowerEdge = 55.0f;
constexpr float kNoGreen = 54.0f;
constexpr double kPitchTargetMax = 30.0;

// The TCAS II sensitivity levels: a row applies up to its own altitude limit; DMOD squared in
// NM^2; -1 = no RA.
struct SensitivityRow {
  double altitudeFt;
  double tau[2];      // TA, RA, seconds
  double dmodSq[2];   // NM^2
  double zthr[2];     // ft; the RA column is also ALIM
};
constexpr std::array<SensitivityRow, 7> kSensitivity = {{
    {1000, {20, -1}, {0.09, -1}, {850, -1}},
    {2350, {25, 15}, {0.1089, 0.04}, {850, 300}},
    {5000, {30, 20}, {0.2304, 0.1225}, {850, 300}},
    {10000, {40, 25}, {0.5625, 0.3025}, {850, 350}},
    {20000, {45, 30}, {1.0, 0.64}, {850, 400}},
    {42000, {48, 35}, {1.69, 1.21}, {850, 600}},
    {99000, {48, 35}, {1.69, 1.21}, {1200, 700}},
}};
enum Column : int { COL_TA = 0, COL_RA = 1 };

const SensitivityRow& RowFor(double altitudeFt) {
  for (const SensitivityRow& row : kSensitivity) {
    if (row.altitudeFt >= altitudeFt) return row;
  }
  return kSensitivity.back();
}

HostVarRecord* gAltitudeRecord = nullptr;
double gAltitudeMetres = 0.0;
bool gAltitudeRefused = false;

}  // namespace

void TCAS_ClearMapRequest() { TCAS_MapRequest = 0; }

void TCAS_ClearGuidanceUpdated() { TCAS_GuidanceUpdated = 0; }

int32_t TCAS_ListCount(int cls) {
  int32_t count = 0;
  switch (cls) {
    case TCAS_CLASS_OTHER: count = TCAS_Traffic.OtherCount; break;
    case TCAS_CLASS_PROXIMATE: count = TCAS_Traffic.ProximateCount; break;
    case TCAS_CLASS_TA: count = TCAS_Traffic.TaCount; break;
    case TCAS_CLASS_RA: count = TCAS_Traffic.RaCount; break;
    default: return 0;
  }
  return std::clamp(count, 0, kTcasSymbolCount);
}

void TCAS_OwnCallsignToAnsi(const char16_t* wide) {
  if (wide == nullptr) return;
  for (size_t i = 0; i < TCAS_OwnCallsign.size(); ++i) {
    const char16_t c = wide[i];
    TCAS_OwnCallsign[i] = c < 0x80 ? static_cast<char>(c) : '?';
  }
  TCAS_OwnCallsign.back() = '\0';
}

void TCAS_OwnCallsignToWide(char16_t* wide) {
  if (wide == nullptr) return;
  for (size_t i = 0; i < TCAS_OwnCallsign.size(); ++i) wide[i] = static_cast<uint8_t>(TCAS_OwnCallsign[i]);
}

void TCAS_Install() {
  auto* traffic = static_cast<TrafficInterface*>(FS_QueryInterface(kTrafficInterfaceName));
  gTraffic = traffic != nullptr && traffic->methods != nullptr && traffic->methods->object != nullptr
                 ? traffic->methods->object(traffic, kTrafficInterfaceName)
                 : nullptr;
  if (gTraffic == nullptr || gTraffic->methods == nullptr) {
    gTraffic = nullptr;
    LOG_Printf("%s: the host gives no traffic information", kModule);
    return;
  }
  const TrafficObjectMethods& m = *gTraffic->methods;
  gVarLat = m.variableId(gTraffic, "PLANE LATITUDE");
  gVarLon = m.variableId(gTraffic, "PLANE LONGITUDE");
  gVarAlt = m.variableId(gTraffic, "PLANE ALTITUDE");
  gVarUser = m.variableId(gTraffic, "IS USER SIM");
  gUnitFeet = m.unitId(gTraffic, "FEET");
  gUnitDegrees = m.unitId(gTraffic, "DEGREES");
  gUnitBool = m.unitId(gTraffic, "BOOL");
}

void TCAS_SetMode(int8_t mode, int8_t range) {
  gMode = mode;
  gRange = range;
}

// ---------------------------------------------------------------------------------------------
// Scan
// ---------------------------------------------------------------------------------------------

namespace {

bool Read(uint32_t id, int32_t variable, int32_t unit, double& value) {
  double read = 0.0;
  if (gTraffic->methods->readVariable(gTraffic, id, variable, unit, &read, 0) == 0 || !std::isfinite(read)) return false;
  value = read;
  return true;
}

// The own aircraft's true altitude, ft (host token 73).
double OwnTrueAltitudeFt() {
  FS_RefreshCheckedVar(gAltitudeRecord, kTokenAltitude, -1000.0, 30000.0, gAltitudeMetres, gAltitudeRefused, kModule);
  return gAltitudeMetres * kFeetPerMetre;
}

// The ground as own altitude minus radio height, and the margin above it traffic must keep.
double GroundLimitFt() { return TCAS_Own.Altitude - ADS_RadioHeight + kGroundMarginFt; }

void LowerCount(int32_t& count) { count = std::max(count - 1, 0); }

// An RA that ends: the last one voices "clear of conflict".
void EndRa() {
  LowerCount(TCAS_RaCount);
  if (TCAS_RaCount == 0 && gMode == kModeTaRa) TCAS_PlayVoice(VOICE_CLEAR);
}

// An entry leaves the advisory counts it is in.
void LeaveCounts(const TcasTrafficObject& entry) {
  if (entry.State == TCAS_STATE_TA) LowerCount(TCAS_TaCount);
  if (entry.State == TCAS_STATE_RA) EndRa();
}

void ScanOwn() {
  const double lat = IRS_SideWords[0][IRS_LATITUDE] / 1e6;
  const double lon = IRS_SideWords[0][IRS_LONGITUDE] / 1e6;
  const double altitude = OwnTrueAltitudeFt();
  TcasTrafficObject& own = TCAS_Own;
  own.DLat = lat - own.Lat;
  own.DLon = lon - own.Lon;
  own.VerticalSpeed = static_cast<int32_t>(std::trunc(std::clamp((altitude - own.Altitude) * kSecondsPerMinute, -1e6, 1e6)));
  own.Lat = lat;
  own.Lon = lon;
  own.Altitude = altitude;
  own.ObjectId = 0;
  own.State = 0;
  own.AltFlag = 0;
  own.RangeSq = 0.0;
  own.Closure = 0.0;
}

// Drops the entries the host no longer lists; later entries move up.
void DropUnlisted(std::span<const uint32_t> ids) {
  int32_t kept = 0;
  for (int32_t i = 0; i < TCAS_TrafficCount; ++i) {
    const TcasTrafficObject& entry = TCAS_TrafficList[static_cast<size_t>(i)];
    if (std::find(ids.begin(), ids.end(), entry.ObjectId) == ids.end()) {
      LeaveCounts(entry);
      continue;
    }
    if (kept != i) TCAS_TrafficList[static_cast<size_t>(kept)] = entry;
    ++kept;
  }
  TCAS_TrafficCount = kept;
}

// The entry of object `id`: found, or a fresh one appended (the last slot taken over when the
// list is full, its aircraft leaving the advisory counts).
TcasTrafficObject& EntryFor(uint32_t id) {
  for (int32_t i = 0; i < TCAS_TrafficCount; ++i) {
    TcasTrafficObject& entry = TCAS_TrafficList[static_cast<size_t>(i)];
    if (entry.ObjectId == id) {
      if (entry.State == TCAS_STATE_NEW) entry.State = TCAS_STATE_HIDDEN;
      return entry;
    }
  }
  int32_t slot = TCAS_TrafficCount;
  if (TCAS_TrafficCount >= kTcasListMax) {
    slot = kTcasListMax - 1;
    LeaveCounts(TCAS_TrafficList[static_cast<size_t>(slot)]);
  } else {
    ++TCAS_TrafficCount;
  }
  TcasTrafficObject& entry = TCAS_TrafficList[static_cast<size_t>(slot)];
  entry = TcasTrafficObject{};
  entry.ObjectId = id;
  entry.State = TCAS_STATE_NEW;
  return entry;
}

// The names of the multiplayer clients' own objects and the own call sign; an empty own call
// sign (the setting left empty) names nobody, so that objects without a name stay traffic.
bool IsReservedName(std::string_view name) {
  const std::string_view own(TCAS_OwnCallsign.data(), strnlen(TCAS_OwnCallsign.data(), TCAS_OwnCallsign.size()));
  return name == "IvAp" || name == "FS2004" || name == "SquawkBox" || (!own.empty() && name == own);
}

void ScanObject(uint32_t id, bool names, double cosOwnLat) {
  std::array<char, kTcasNameBytes> name{};
  if (names) {
    gTraffic->methods->objectName(gTraffic, id, name.data(), static_cast<int32_t>(name.size()));
    name.back() = '\0';
    if (IsReservedName(name.data())) return;
  }
  double user = 0.0;
  if (Read(id, gVarUser, gUnitBool, user) && user != 0.0) return;
  double altitude = 0.0, lat = 0.0, lon = 0.0;
  if (!Read(id, gVarAlt, gUnitFeet, altitude) || !Read(id, gVarLat, gUnitDegrees, lat) ||
      !Read(id, gVarLon, gUnitDegrees, lon) || std::fabs(lat) > 90.0 || std::fabs(lon) > 360.0) {
    return;
  }
  if (altitude < GroundLimitFt()) return;
  TcasTrafficObject& entry = EntryFor(id);
  entry.Name = name;
  entry.DLat = lat - entry.Lat;
  entry.DLon = lon - entry.Lon;
  entry.VerticalSpeed =
      static_cast<int32_t>(std::trunc(std::clamp((altitude - entry.Altitude) * kSecondsPerMinute, -1e6, 1e6)));
  entry.Lat = lat;
  entry.Lon = lon;
  entry.Altitude = altitude;
  const double previous = entry.RangeSq;
  const double east = (lon - TCAS_Own.Lon) * cosOwnLat;
  const double north = lat - TCAS_Own.Lat;
  entry.RangeSq = east * east + north * north;
  entry.Closure = previous - entry.RangeSq;
}

void Scan() {
  std::array<uint32_t, kTcasQueryMax> ids{};
  int32_t listed = 0;
  if (gTraffic != nullptr) {
    listed = std::clamp(gTraffic->methods->listNearby(gTraffic, kScanRadiusMetres, kTcasQueryMax, ids.data()), 0,
                        kTcasQueryMax);
  }
  ScanOwn();
  const std::span<const uint32_t> current(ids.data(), static_cast<size_t>(listed));
  DropUnlisted(current);
  if (gTraffic == nullptr) return;
  const bool names = gTraffic->methods->namesAvailable(gTraffic) != 0;
  const double cosOwnLat = std::cos(TCAS_Own.Lat * kDegToRad);
  for (uint32_t id : current) ScanObject(id, names, cosOwnLat);
}

// ---------------------------------------------------------------------------------------------
// Evaluation
// ---------------------------------------------------------------------------------------------

// What the evaluation of one entry works with.
struct Encounter {
  double t;            // scans to the closest approach; negative when not converging
  double missSq;       // squared miss distance at t, square degrees
  double projOwnAlt;   // ft at t
  double projIntAlt;
  double radioHeight;  // ft
};

// The closest approach of two straight tracks, in a flat frame round the own aircraft (east
// scaled by the cosine of own latitude). Tracks that do not close have no approach ahead.
Encounter Project(const TcasTrafficObject& e) {
  const TcasTrafficObject& own = TCAS_Own;
  const double c = std::cos(own.Lat * kDegToRad);
  const double dx = (e.Lon - own.Lon) * c, dy = e.Lat - own.Lat;
  const double du = (e.DLon - own.DLon) * c, dv = e.DLat - own.DLat;
  const double speedSq = du * du + dv * dv;
  double t = -1.0;
  if (speedSq > 0.0 && std::isfinite(speedSq)) t = -(dx * du + dy * dv) / speedSq;
  if (!std::isfinite(t)) t = -1.0;
  const double at = std::max(t, 0.0);
  Encounter enc{};
  enc.t = t;
  enc.projOwnAlt = own.Altitude + own.VerticalSpeed * at / kSecondsPerMinute;
  enc.projIntAlt = e.Altitude + e.VerticalSpeed * at / kSecondsPerMinute;
  const double mx = dx + du * at, my = dy + dv * at;
  enc.missSq = mx * mx + my * my;
  enc.radioHeight = ADS_RadioHeight;
  return enc;
}

bool Threat(const TcasTrafficObject& e, const Encounter& enc, Column col) {
  const TcasTrafficObject& own = TCAS_Own;
  const SensitivityRow& row = RowFor(own.Altitude);
  const double tau = row.tau[col];
  const int32_t closingRate = e.VerticalSpeed - own.VerticalSpeed;
  const double h = closingRate == 0 ? kNoVerticalTau : (own.Altitude - e.Altitude) * kSecondsPerMinute / closingRate;
  const bool vertical = h >= 0.0 && h < tau;
  const double d = row.dmodSq[col] / kSquareNmPerSquareDeg;
  if (d > e.RangeSq && (vertical || std::fabs(own.Altitude - e.Altitude) < row.zthr[col])) return true;
  return enc.t >= 0.0 && enc.t <= tau && d > enc.missSq &&
         (std::fabs(enc.projOwnAlt - enc.projIntAlt) < row.zthr[col] || vertical);
}

bool BelowGroundLimit(const TcasTrafficObject& e) { return e.Altitude < GroundLimitFt(); }

bool TaTest(const TcasTrafficObject& e, const Encounter& enc) {
  if (enc.radioHeight < kNoTaBelowFt) return false;
  if (enc.radioHeight < kGroundTestBelowFt && BelowGroundLimit(e)) return false;
  return Threat(e, enc, COL_TA);
}

// An RA needs an approach ahead: its rates are worked out over the time to it.
bool RaTest(const TcasTrafficObject& e, const Encounter& enc) {
  if (enc.radioHeight <= kNoRaAtOrBelowFt) return false;
  if (enc.radioHeight < kGroundTestBelowFt && BelowGroundLimit(e)) return false;
  return enc.t > 0.0 && Threat(e, enc, COL_RA);
}

// An advisory holds while the intruder closes or its test holds, clear of the ground.
bool AdvisoryHolds(const TcasTrafficObject& e, const Encounter& enc, bool test) {
  return (e.Closure >= 0.0 || test) && enc.radioHeight > kNoRaAtOrBelowFt &&
         (enc.radioHeight >= kGroundTestBelowFt || e.Altitude > GroundLimitFt());
}

void Voice(int32_t code) {
  if (gMode == kModeTaRa) TCAS_PlayVoice(code);
}

// The band of an RA's target: the green band's centre and the allowed range.
void SetBand(int32_t target, bool upward) {
  if (target < 0) {
    TCAS_RaTargetVsBand = target + kGreenHalf;
    TCAS_RaVsHigh = upward ? kTcasOpenVs : target + 2 * kGreenHalf;
    TCAS_RaVsLow = upward ? target : -kTcasOpenVs;
  } else {
    TCAS_RaTargetVsBand = target - kGreenHalf;
    TCAS_RaVsHigh = upward ? kTcasOpenVs : target;
    TCAS_RaVsLow = upward ? target - 2 * kGreenHalf : -kTcasOpenVs;
  }
}

void Advise(TcasTrafficObject& e, int32_t target, int32_t code, bool upward) {
  e.RaTargetVs = target;
  e.RaOwnVs = TCAS_Own.VerticalSpeed;
  SetBand(target, upward);
  Voice(code);
}

// The RA's sense and strength: the rates that pass ALIM below (down) or above (up) the
// intruder at the closest approach, and what the own aircraft does now.
void ChooseRa(TcasTrafficObject& e, const Encounter& enc) {
  const TcasTrafficObject& own = TCAS_Own;
  const double alim = RowFor(enc.projOwnAlt).zthr[COL_RA];
  const double t = enc.t;
  const double v = own.VerticalSpeed;
  const double down = (enc.projIntAlt - alim - own.Altitude) * kSecondsPerMinute / t;
  const double up = (enc.projIntAlt + alim - own.Altitude) * kSecondsPerMinute / t;
  const bool steep = down < -kStrongRate;
  const bool low = enc.radioHeight <= kNoDescentAtOrBelowFt;
  const bool below = own.Altitude < e.Altitude;
  if (std::fabs(v) < kStrongRate) {
    if (below) {
      if (down >= -kStrongRate) {
        low ? Advise(e, 0, VOICE_LEVEL_OFF, false) : Advise(e, kDescendTarget, VOICE_DESCEND, false);
      } else if (up <= kStrongRate) {
        Advise(e, kClimbTarget, VOICE_CLIMB_CROSSING, true);
      } else {
        low ? Advise(e, 0, VOICE_LEVEL_OFF, false) : Advise(e, kStrongDescendTarget, VOICE_DESCEND, false);
      }
    } else if (up <= kStrongRate) {
      Advise(e, kClimbTarget, VOICE_CLIMB, true);
    } else if (steep) {
      Advise(e, kStrongClimbTarget, VOICE_CLIMB, true);
    } else {
      low ? Advise(e, 0, VOICE_LEVEL_OFF, false) : Advise(e, kDescendTarget, VOICE_DESCEND_CROSSING, false);
    }
    return;
  }
  const bool crossing = below ? (down < -kCrossingRate && up <= kCrossingUpRate) : (up > kCrossingRate && !steep);
  const double r = below ? (crossing ? up : down) : (crossing ? down : up);
  const int32_t maintain = crossing ? VOICE_MAINTAIN_CROSSING : VOICE_MAINTAIN;
  const int32_t rate = static_cast<int32_t>(std::trunc(std::clamp(r, -1e6, 1e6)));
  if (v <= 0.0) {
    if (r > v) {
      if (r <= 0.0) {
        Advise(e, 0, VOICE_LEVEL_OFF, true);
      } else {
        Advise(e, kClimbTarget, crossing ? VOICE_CLIMB_CROSSING : VOICE_CLIMB, true);
      }
    } else {
      Advise(e, rate, maintain, false);
    }
    return;
  }
  if (r >= v) {
    Advise(e, rate, maintain, true);
  } else if (r >= 0.0 || low) {
    Advise(e, 0, VOICE_LEVEL_OFF, false);
  } else {
    const int32_t target = r >= -kStrongRate ? kDescendTarget : kStrongDescendTarget;
    Advise(e, target, crossing ? VOICE_DESCEND_CROSSING : VOICE_DESCEND, false);
  }
}

// Other or proximate traffic, or nothing, by range and the vertical band of the range selector.
void Classify(TcasTrafficObject& e) {
  const TcasTrafficObject& own = TCAS_Own;
  const double dAlt = e.Altitude - own.Altitude;
  if (BelowGroundLimit(e)) {
    e.State = TCAS_STATE_HIDDEN;
  } else if (e.RangeSq < kProximateRangeSq && std::fabs(dAlt) < kProximateAltFt) {
    e.State = TCAS_STATE_PROXIMATE;
  } else {
    constexpr double kBelow[3] = {-10000.0, -2000.0, -2000.0};
    constexpr double kAbove[3] = {2000.0, 2000.0, 10000.0};
    const int range = std::clamp(static_cast<int>(gRange), 0, 2);
    e.State = dAlt > kBelow[range] && dAlt < kAbove[range] ? TCAS_STATE_OTHER : TCAS_STATE_HIDDEN;
  }
}

void Evaluate(TcasTrafficObject& e) {
  if (e.State == TCAS_STATE_NEW) return;
  const Encounter enc = Project(e);
  e.TimeToCpa = enc.t;
  TCAS_Own.TimeToCpa = enc.t;
  if (e.State < TCAS_STATE_RA) {
    if (RaTest(e, enc)) {
      if (e.State == TCAS_STATE_TA) LowerCount(TCAS_TaCount);
      e.State = TCAS_STATE_RA;
      ++TCAS_RaCount;
      ChooseRa(e, enc);
      return;
    }
    const bool ta = TaTest(e, enc);
    if (e.State < TCAS_STATE_TA && ta) {
      TCAS_PlayVoice(VOICE_TRAFFIC);
      e.State = TCAS_STATE_TA;
      ++TCAS_TaCount;
      return;
    }
    if (e.State == TCAS_STATE_TA) {
      if (AdvisoryHolds(e, enc, ta)) return;
      LowerCount(TCAS_TaCount);
    }
  } else {
    if (AdvisoryHolds(e, enc, RaTest(e, enc))) return;
    EndRa();
    if (TaTest(e, enc)) {
      ++TCAS_TaCount;
      e.State = TCAS_STATE_TA;
      return;
    }
  }
  Classify(e);
}

// ---------------------------------------------------------------------------------------------
// Publication
// ---------------------------------------------------------------------------------------------

void PutSymbol(TcasSymbol& symbol, const TcasTrafficObject& e, double cosOwnLat) {
  const TcasTrafficObject& own = TCAS_Own;
  symbol.North = static_cast<float>(e.Lat - own.Lat);
  symbol.East = static_cast<float>((e.Lon - own.Lon) * cosOwnLat);
  symbol.Trend = static_cast<int16_t>(e.VerticalSpeed >= kTrendFpm ? 1 : e.VerticalSpeed <= -kTrendFpm ? -1 : 0);
  const double dAlt = e.Altitude - own.Altitude;
  const int32_t feet = static_cast<int32_t>(std::min(std::fabs(dAlt), static_cast<double>(kTagLimitFt)));
  symbol.Tag = {dAlt >= 0.0 ? u'+' : u'-', static_cast<char16_t>(u'0' + feet / 1000),
                static_cast<char16_t>(u'0' + feet / 100 % 10), u'\0'};
}

// The PFD's bands and pitch targets of the RA band; an open side shows no band.
void PublishBands() {
  const bool ra = ADS_RadioAltitude[0] > kNoRaAtOrBelowFt && ADS_RadioAltitude[0] != kNoValue && TCAS_Traffic.RaCount > 0;
  if (!ra) {
    TCAS_VsBands = {kNoLowerEdge, kNoUpperEdge, kNoGreen, kNoGreen};
    TCAS_PitchLimits = {kTcasNoPitchLimit, kTcasNoPitchLimit};
    return;
  }
  auto pitch = [](int32_t vs) {
    const float p = AFCAS_PitchForVs(static_cast<float>(vs));
    return std::isfinite(p) && std::fabs(p) <= kPitchTargetMax ? p : kTcasNoPitchLimit;
  };
  TCAS_VsBands[TCAS_BAND_GREEN_FIRST] = static_cast<float>(TCAS_VsScale(TCAS_RaTargetVsBand - kGreenHalf));
  TCAS_VsBands[TCAS_BAND_GREEN_SECOND] = static_cast<float>(TCAS_VsScale(TCAS_RaTargetVsBand + kGreenHalf));
  float upper = kNoUpperEdge, lower = kNoLowerEdge;
  float upperPitch = kTcasNoPitchLimit, lowerPitch = kTcasNoPitchLimit;
  if (TCAS_RaVsHigh < kTcasOpenVs) {
    const double edge = TCAS_VsScale(TCAS_RaVsHigh);
    upper = static_cast<float>(std::min(edge, kUpperEdgeMax));
    if (edge <= kUpperEdgeMax) upperPitch = pitch(TCAS_RaVsHigh);
  }
  if (TCAS_RaVsLow > -kTcasOpenVs) {
    const double edge = TCAS_VsScale(TCAS_RaVsLow);
    lower = static_cast<float>(std::max(edge, kLowerEdgeMin));
    if (edge >= kLowerEdgeMin) lowerPitch = pitch(TCAS_RaVsLow);
  }
  TCAS_VsBands[TCAS_BAND_LOWER_RED] = lower;
  TCAS_VsBands[TCAS_BAND_UPPER_RED] = upper;
  TCAS_PitchLimits = {lowerPitch, upperPitch};
}

void Publish() {
  TCAS_ClearCounts(false);
  const double cosOwnLat = std::cos(TCAS_Own.Lat * kDegToRad);
  int32_t* counts[TCAS_CLASS_COUNT] = {&TCAS_Traffic.OtherCount, &TCAS_Traffic.ProximateCount, &TCAS_Traffic.TaCount,
                                       &TCAS_Traffic.RaCount};
  int32_t records = 0;
  for (int32_t i = 0; i < TCAS_TrafficCount && records < kTcasSymbolCount; ++i) {
    const TcasTrafficObject& e = TCAS_TrafficList[static_cast<size_t>(i)];
    if (e.State < TCAS_STATE_OTHER || e.State > TCAS_STATE_RA) continue;
    PutSymbol(TCAS_Traffic.Symbols[static_cast<size_t>(records)], e, cosOwnLat);
    const int cls = e.State - TCAS_STATE_OTHER;
    int32_t& count = *counts[cls];
    TCAS_Traffic.Lists[static_cast<size_t>(cls)][static_cast<size_t>(count++)] = records;
    ++records;
  }
  PublishBands();
  TCAS_RequestRedraw();
}

}  // namespace

void TCAS_Update() {
  switch (TCAS_Phase) {
    case 0:
      TCAS_EvalIndex = 0;
      Scan();
      TCAS_EvalPerUpdate = TCAS_TrafficCount / kEvalUpdates + 1;
      TCAS_Phase = 1;
      break;
    case 1: {
      const int32_t end = std::min(TCAS_EvalIndex + TCAS_EvalPerUpdate, TCAS_TrafficCount);
      for (; TCAS_EvalIndex < end; ++TCAS_EvalIndex) Evaluate(TCAS_TrafficList[static_cast<size_t>(TCAS_EvalIndex)]);
      if (++TCAS_EvalFrames >= kEvalUpdates) {
        TCAS_EvalFrames = 0;
        TCAS_Phase = 2;
      }
      break;
    }
    default:
      Publish();
      TCAS_Phase = 0;
      break;
  }
}

void TCAS_RequestRedraw() {
  TCAS_MapRequest = 1;
  TCAS_GuidanceUpdated = 1;
}

void TCAS_ClearCounts(bool threats) {
  TCAS_Traffic.OtherCount = TCAS_Traffic.ProximateCount = TCAS_Traffic.TaCount = TCAS_Traffic.RaCount = 0;
  if (!threats) return;
  TCAS_TaCount = 0;
  TCAS_RaCount = 0;
  // A TCAS that stops leaves no RA bands on the PFD.
  constexpr std::array<float, TCAS_BAND_COUNT> kNoBands = {55.0f, 18.0f, 54.0f, 54.0f};
  constexpr std::array<float, 2> kNoPitch = {kTcasNoPitchLimit, kTcasNoPitchLimit};
  if (TCAS_VsBands == kNoBands && TCAS_PitchLimits == kNoPitch) return;
  TCAS_VsBands = kNoBands;
  TCAS_PitchLimits = kNoPitch;
  TCAS_GuidanceUpdated = 1;
}

void TCAS_ShowTestPattern() {
  TCAS_VsBands = {35.0f, 27.205f, 35.0f, 32.107f};
  TCAS_PitchLimits = {1.5f, -7.0f};
  TCAS_Traffic.RaCount = 1;
  TCAS_RequestRedraw();
}

void TCAS_EndTestPattern() {
  TCAS_VsBands[TCAS_BAND_UPPER_RED] = 18.0f;
  TCAS_VsBands[TCAS_BAND_LOWER_RED] = 54.0f;
  TCAS_PitchLimits = {kTcasNoPitchLimit, kTcasNoPitchLimit};
  TCAS_Traffic.RaCount = 0;
  TCAS_RequestRedraw();
}

void TCAS_PlayVoice(int32_t code) {
  if (code == 0) {
    SND_Play(kSoundTraffic, 0);
  } else if (code >= 1 && code <= kVoiceLast) {
    SND_Play(kSoundFirstAdvisory + code, 0);
  }
}

double TCAS_VsScale(double feetPerMinute) {
  double angle = feetPerMinute / 33.3333;
  if (feetPerMinute > 1000.0) angle = (feetPerMinute - 1000.0) / 66.6667 + 30.0;
  if (feetPerMinute < -1000.0) angle = (feetPerMinute + 1000.0) / 66.6667 - 30.0;
  const double r = angle * 2.0 * 3.141596 / 360.0;
  return 35.0 - std::sin(r) * 4.5 / std::cos(r);
}
