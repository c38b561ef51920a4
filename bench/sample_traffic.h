// A busy traffic picture that the display benchmarks share: 95 targets spread round the
// aircraft, 60 other, 20 proximate, 10 traffic advisories and 5 resolution advisories, with
// their tags and trends.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "guidance/tcas.h"

namespace benchtraffic {

inline constexpr int kTraffic = 95;

inline void FillTraffic() {
  for (int i = 0; i < kTraffic; ++i) {
    TcasSymbol& s = TCAS_Traffic.Symbols[static_cast<size_t>(i)];
    s.North = static_cast<float>(std::sin(i * 0.7) * 0.45);
    s.East = static_cast<float>(std::cos(i * 1.3) * 0.45);
    s.Trend = static_cast<int16_t>(i % 3 - 1);
    s.Tag = {i % 2 == 0 ? u'+' : u'-', u'0', static_cast<char16_t>(u'0' + i % 10), 0};
    const int cls = i < 60 ? TCAS_CLASS_OTHER : i < 80 ? TCAS_CLASS_PROXIMATE : i < 90 ? TCAS_CLASS_TA : TCAS_CLASS_RA;
    const int first = cls == TCAS_CLASS_OTHER ? 0 : cls == TCAS_CLASS_PROXIMATE ? 60 : cls == TCAS_CLASS_TA ? 80 : 90;
    TCAS_Traffic.Lists[static_cast<size_t>(cls)][static_cast<size_t>(i - first)] = i;
  }
  TCAS_Traffic.OtherCount = 60;
  TCAS_Traffic.ProximateCount = 20;
  TCAS_Traffic.TaCount = TCAS_TaCount = 10;
  TCAS_Traffic.RaCount = TCAS_RaCount = 5;
}

}  // namespace benchtraffic
