// simhost's panel configuration, read from a file as simhost reads its --panel. A panel that is
// taken places only what the host can run: windows of distinct idents, each gauge named as
// module!gauge, lying within the panel's pixels, with a parameter string that fits the gauge
// header's field; a refused panel says why.
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/panel_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteHostFile("panel/panel.cfg", fuzz::Text(data, size));
  std::vector<simhost::PanelWindow> windows;
  std::string error;
  if (!simhost::ReadPanelConfiguration(fuzz::HostFolder() / "panel/panel.cfg", windows, error)) {
    fuzz::Check(!error.empty(), "a refused panel says why");
    return 0;
  }
  std::set<int32_t> idents;
  for (const simhost::PanelWindow& window : windows) {
    fuzz::Check(idents.insert(window.id).second, "no two windows share an ident");
    for (const simhost::PlacedGauge& gauge : window.gauges) {
      fuzz::Check(!gauge.module.empty() && !gauge.gaugeName.empty(), "a gauge names its module and itself");
      fuzz::Check(gauge.x >= 0 && gauge.y >= 0 && gauge.width >= 1 && gauge.height >= 1 &&
                      gauge.x + gauge.width <= simhost::kPanelPixelsMax &&
                      gauge.y + gauge.height <= simhost::kPanelPixelsMax,
                  "a gauge lies within the panel");
      fuzz::Check(gauge.parameters.size() < kGaugeParametersMax, "a parameter string fits the header's field");
      fuzz::Check(gauge.line > 0 && !gauge.key.empty(), "a placed gauge knows its line");
    }
  }
  return 0;
}
