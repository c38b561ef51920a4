// The XML gauges' command values: what an XML gauge writes into "XMLIF_mouse_cmd" and
// "pCXMLIF_mouse_flag", read by the module's next exchange step. The input is up to eight pairs
// of doubles (command, mouse-event index), each written through the stand-in host and followed
// by one frame of the module, started once with its MASTER gauge. After every frame both
// variables read 0 again; a value that is no whole command 1 to 511 reaches no handler, and a
// handler reached gets the mouse flags of the index (none for an index outside 0 to 6).
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/master.h"
#include "core/xmlif.h"
#include "fuzz_support.h"
#include "host/host.h"
#include "started_module.h"

namespace {

// What reached a handler slot: how often and with which mouse flags.
uint32_t gProbeCalls = 0;
uint32_t gProbeFlags = 0;
int32_t Probe(MousePoint*, uint32_t mouseFlags) {
  ++gProbeCalls;
  gProbeFlags = mouseFlags;
  return 1;
}


constexpr const char* kPanel =
    "[Window00]\nident=5000\nvisible=1\ngauge00=VEK_Skarn!MASTER, 0, 0, 1, 1, 00100\n";
constexpr int kStartupFrames = 200;
constexpr size_t kMaxCommands = 8;
constexpr std::array<uint32_t, 7> kFlagsOfIndex = {0,
                                                   MOUSE_LEFTSINGLE,
                                                   MOUSE_RIGHTSINGLE,
                                                   MOUSE_WHEEL_UP,
                                                   MOUSE_WHEEL_DOWN,
                                                   MOUSE_LEFTRELEASE,
                                                   MOUSE_RIGHTRELEASE};

// The module started on a panel of its MASTER gauge alone, past its start-up.
simhost::Host& StartedHost() {
  static simhost::Host* host = [] {
    simhost::Host* started = fuzz::StartModule(kPanel, kStartupFrames);
    // Every owned slot takes the probe: the fuzzer checks the dispatch, not the modules.
    for (MouseCallback& slot : XMLIF_CommandTable) {
      if (slot != nullptr) slot = Probe;
    }
    return started;
  }();
  return *host;
}

// The whole number the module takes from a variable: 0 for no finite number within int32.
int32_t CommandValue(double value) {
  if (!std::isfinite(value) || value <= -2147483648.0 || value >= 2147483648.0) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  simhost::Host& host = StartedHost();
  for (size_t k = 0; k < kMaxCommands && (k + 1) * 2 * sizeof(double) <= size; ++k) {
    double values[2];
    std::memcpy(values, data + k * sizeof values, sizeof values);
    int32_t number = CommandValue(values[0]);
    int32_t index = CommandValue(values[1]);
    uint32_t callsBefore = gProbeCalls;

    host.SetNamedVar("XMLIF_mouse_cmd", values[0]);
    host.SetNamedVar("pCXMLIF_mouse_flag", values[1]);
    host.RunFrame();

    fuzz::Check(host.NamedVar("XMLIF_mouse_cmd") == 0.0 && host.NamedVar("pCXMLIF_mouse_flag") == 0.0,
                "the exchange step clears both command variables");
    bool valid = number >= 1 && number <= 511;
    uint32_t calls = gProbeCalls - callsBefore;
    fuzz::Check(valid || calls == 0, "a value that is no command reaches no handler");
    fuzz::Check(calls <= 1, "one command reaches one handler");
    if (calls == 1) {
      uint32_t flags = index >= 0 && index < static_cast<int32_t>(kFlagsOfIndex.size()) ? kFlagsOfIndex[static_cast<size_t>(index)] : 0;
      fuzz::Check(gProbeFlags == flags, "a handler gets the mouse flags of the index");
      fuzz::Check(XMLIF_CommandOwner(number) != nullptr, "only an owned number reaches a handler");
    }
  }
  return 0;
}
