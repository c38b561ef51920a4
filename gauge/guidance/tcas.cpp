/*
 * Traffic computation (TCAS).
 *
 * Not simulated yet beyond what the transponder's panel drives: the display words with their
 * no-traffic values, the self-test's band pattern, the counters' resets and the voices.
 */
#include "guidance/tcas.h"

#include <algorithm>
#include <cmath>

#include "core/sound.h"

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

constexpr int32_t kSoundTraffic = 37;
constexpr int32_t kSoundFirstAdvisory = 23;  // + code 1 to 13
constexpr int32_t kVoiceLast = 13;

int8_t gMode = 0;
int8_t gRange = 1;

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

void TCAS_Install() {}

void TCAS_SetMode(int8_t mode, int8_t range) {
  gMode = mode;
  gRange = range;
}

// Not simulated yet: no traffic.
void TCAS_Update() {}

void TCAS_RequestRedraw() {
  TCAS_MapRequest = 1;
  TCAS_GuidanceUpdated = 1;
}

void TCAS_ClearCounts(bool threats) {
  if (threats) {
    TCAS_TaCount = 0;
    TCAS_RaCount = 0;
  }
  TCAS_Traffic.OtherCount = TCAS_Traffic.ProximateCount = TCAS_Traffic.TaCount = TCAS_Traffic.RaCount = 0;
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
