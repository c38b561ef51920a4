// A frame from the linked seat taken by a running module: the input, cut or padded with zeros to a
// frame's length, is received on the seat without the controls of a powered module on the sample
// panel, and the module then runs its frames as the host would: every system reads the shared
// values, the follower flies the leader's controls, the received commands run through their
// handlers and the displays draw. Under the sanitizers nothing of it may overflow or read out of
// bounds; and what the follower keeps of the frame holds its promises: the shared values within
// what a host can give, the queues within their tables.
#include <algorithm>
#include <array>

#include "core/ic.h"
#include "core/ic_link.h"
#include "fuzz_support.h"
#include "link_promises.h"
#include "host/host.h"
#include "platform/net/scripted_transport.h"
#include "started_module.h"

namespace {

constexpr int kStartupFrames = 40;
constexpr int kFramesPerInput = 3;
// Battery, external power and its switch, each a left click as the XML gauges send them.
constexpr int32_t kPowerCommands[] = {91, 261, 107};
constexpr double kLeftClick = 1.0;

void Click(simhost::Host& host, int32_t command) {
  host.SetNamedVar("XMLIF_mouse_cmd", command);
  host.SetNamedVar("pCXMLIF_mouse_flag", kLeftClick);
  host.RunFrame();
}

// The module started on the sample panel, powered, past its start-up. A link the received
// commands start (the CDU's link page) gets a scripted transport: the fuzzer opens no socket.
simhost::Host& StartedHost() {
  static simhost::Host* host = [] {
    static net::ScriptedTransport noNetwork;
    IC_UseTransport(&noNetwork);
    fuzz::CopySourceFolder("data/host/panel", "panel");
    simhost::Host* started = fuzz::StartModule(fuzz::ReadHostFile("panel/panel.cfg"), kStartupFrames);
    for (int32_t command : kPowerCommands) Click(*started, command);
    return started;
  }();
  return *host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  simhost::Host& host = StartedHost();
  std::array<uint8_t, kLinkFrameBytes> bytes{};
  std::copy_n(data, std::min(size, bytes.size()), bytes.begin());

  // The seat follows a leader that is not there: the link exchanges, and this input is the frame.
  IC_State = IC_STATE_EXCHANGING;
  IC_NoControls = 1;
  IC_SkipFrames = 0;
  IC_Isolate = 0;
  LinkFrame frame{};
  IC_DecodeFrame(bytes.data(), frame);
  const bool sharedRefused = (IC_CheckFrame(frame) & IC_FAULT_SHARED_STATE) != 0;
  IC_ReceiveFrame(bytes.data());
  fuzz::Check(sharedRefused || fuzz::SharedWithinRanges(IC_SharedState),
              "the shared state kept from the frame lies within what a host can give");
  host.RunFrames(kFramesPerInput);

  fuzz::Check(IC_RecMouseBufCnt >= 0 && IC_RecMouseBufCnt <= kLinkReceiveQueueEntries && IC_RecEventBufCnt >= 0 &&
                  IC_RecEventBufCnt <= kLinkReceiveQueueEntries,
              "the receive queues stay within their tables");
  // What a frame left queued runs with the next inputs; the queues start empty for each.
  IC_RecMouseBufCnt = IC_RecEventBufCnt = 0;
  return 0;
}
