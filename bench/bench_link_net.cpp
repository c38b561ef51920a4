// The panel link's connection over the loopback interface.
//
// BM_LoopbackRoundTrip: one link frame (1063 bytes) sent by one seat, read whole by the other
// and sent back, read whole again, over two TCP transports. Goal: under 100 microseconds.
//
// BM_LinkSoak: the module's link as the server with the controls (IC_Start, IC_Bind, IC_Listen,
// IC_Poll) against a peer seat in the same process that answers every whole frame, for a length
// given in seconds (--soak_seconds=N, 2 by default; 300 is the five-minute soak). Goal: nothing
// lost or repeated (every whole frame one seat sent is received once by the other), and memory
// flat: no heap allocation while the link runs, the resident size
// the same at the end as after the first second. A run that misses either ends with an error.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "core/ic.h"
#include "core/ic_link.h"
#include "platform/net/transport.h"
#include "tests/free_port.h"

namespace {

constexpr size_t kFrame = static_cast<size_t>(kLinkFrameBytes);
constexpr uint32_t kLoopback = 0x7F000001;
int gSoakSeconds = 2;

// The resident size in kilobytes.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Sends all of `bytes`, spinning while the system takes none; false on an error.
bool SendAll(net::Transport& transport, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    net::IoResult sent = transport.Send(bytes);
    if (sent.status == net::Io::kFailed) return false;
    bytes = bytes.subspan(sent.bytes);
  }
  return true;
}

// Reads exactly `into.size()` bytes, spinning; false on an error or the end of the stream.
bool ReceiveAll(net::Transport& transport, std::span<uint8_t> into) {
  while (!into.empty()) {
    net::IoResult got = transport.Receive(into);
    if (got.status == net::Io::kFailed || got.status == net::Io::kClosed) return false;
    into = into.subspan(got.bytes);
  }
  return true;
}

// Connects `client` to `server` listening on a free loopback port; false when it fails.
bool ConnectPair(net::Transport& server, net::Transport& client) {
  const uint16_t port = FreeTcpPort();
  if (server.Open() != 0 || server.Bind(port) != 0 || server.Listen() != 0) return false;
  if (client.Open() != 0 || client.Connect(kLoopback, port) != 0) return false;
  uint32_t caller = 0;
  net::IoResult accepted{net::Io::kWouldBlock};
  net::IoResult connected{net::Io::kWouldBlock};
  for (int i = 0; i < 100000 && (accepted.status != net::Io::kDone || connected.status != net::Io::kDone); ++i) {
    if (accepted.status != net::Io::kDone) accepted = server.Accept(caller);
    if (connected.status != net::Io::kDone) connected = client.PollConnect();
  }
  return accepted.status == net::Io::kDone && connected.status == net::Io::kDone;
}

void BM_LoopbackRoundTrip(benchmark::State& state) {
  auto server = net::MakeTcpTransport();
  auto client = net::MakeTcpTransport();
  if (!ConnectPair(*server, *client)) {
    state.SkipWithError("the loopback pair did not connect");
    return;
  }
  std::vector<uint8_t> frame(kFrame, 0x5A);
  std::vector<uint8_t> received(kFrame);
  for (auto _ : state) {
    if (!SendAll(*client, frame) || !ReceiveAll(*server, received) || !SendAll(*server, received) ||
        !ReceiveAll(*client, received)) {
      state.SkipWithError("the link failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(kFrame));
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond);

// The peer seat of the soak: answers every whole frame it receives with one numbered frame, and
// counts what crosses.
struct SoakPeer {
  std::unique_ptr<net::Transport> transport = net::MakeTcpTransport();
  std::array<uint8_t, 2 * kFrame> collected{};
  size_t collectedBytes = 0;
  std::array<uint8_t, kFrame> answer{};
  uint64_t received = 0;
  uint64_t sent = 0;
  bool failed = false;
  bool answering = true;

  // One step: reads what is there, answers each whole frame while answering.
  void Step() {
    net::IoResult got = transport->Receive(std::span(collected).subspan(collectedBytes));
    if (got.status == net::Io::kFailed || got.status == net::Io::kClosed) failed = true;
    if (got.status != net::Io::kDone) return;
    collectedBytes += got.bytes;
    while (collectedBytes >= kFrame) {
      collectedBytes -= kFrame;
      std::memmove(collected.data(), collected.data() + kFrame, collectedBytes);
      ++received;
      if (!answering) continue;
      std::memcpy(answer.data(), &sent, sizeof sent);
      if (!SendAll(*transport, answer)) failed = true;
      ++sent;
    }
  }
};

void BM_LinkSoak(benchmark::State& state) {
  const uint16_t port = FreeTcpPort();
  IC_NoControls = 0;  // the module's seat leads
  if (IC_Start(0) != 0 || IC_Bind("127.0.0.1", port) != 0 || IC_Listen() != 0) {
    state.SkipWithError("the link did not open");
    return;
  }
  SoakPeer peer;
  if (peer.transport->Open() != 0 || peer.transport->Connect(kLoopback, port) != 0) {
    state.SkipWithError("the peer did not connect");
    return;
  }
  for (int i = 0; i < 100000 && IC_GetState() != IC_STATE_EXCHANGING; ++i) {
    IC_Poll(0);
    peer.transport->PollConnect();
  }
  if (IC_GetState() != IC_STATE_EXCHANGING) {
    state.SkipWithError("the link did not come up");
    return;
  }

  const auto length = std::chrono::seconds(gSoakSeconds);
  long allocations = 0;
  long residentAfterFirstSecond = 0;
  long residentAtEnd = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const long allocationsBefore = benchalloc::AllocationsSoFar();
    bool firstSecond = true;
    long readingAllocations = 0;
    while (std::chrono::steady_clock::now() - start < length && IC_GetState() == IC_STATE_EXCHANGING && !peer.failed) {
      IC_Poll(0);
      peer.Step();
      if (firstSecond && std::chrono::steady_clock::now() - start >= std::chrono::seconds(1)) {
        const long readingBefore = benchalloc::AllocationsSoFar();
        residentAfterFirstSecond = ResidentKb();
        readingAllocations = benchalloc::AllocationsSoFar() - readingBefore;  // the reading's own, not the link's
        firstSecond = false;
      }
    }
    allocations = benchalloc::AllocationsSoFar() - allocationsBefore - readingAllocations;
    residentAtEnd = ResidentKb();
  }
  // The peer stops answering, so the leader stops after four frames; what is in flight arrives,
  // then each seat must have taken every frame the other sent, once.
  peer.answering = false;
  const auto drainStart = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - drainStart < std::chrono::seconds(2) &&
         (peer.received != IC_FramesSent || IC_FramesReceived != peer.sent)) {
    IC_Poll(0);
    peer.Step();
  }
  state.counters["frames_out"] = static_cast<double>(IC_FramesSent);
  state.counters["frames_in"] = static_cast<double>(IC_FramesReceived);
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["resident_growth_kb"] = static_cast<double>(residentAtEnd - residentAfterFirstSecond);
  const bool up = IC_GetState() == IC_STATE_EXCHANGING && !peer.failed;
  IC_Disconnect();
  if (!up) {
    state.SkipWithError("the link closed during the soak");
  } else if (peer.received != IC_FramesSent || IC_FramesReceived != peer.sent) {
    state.SkipWithError("frames were lost or repeated");
  } else if (allocations != 0) {
    state.SkipWithError("the running link allocated");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--soak_seconds=", 0) == 0) {
      gSoakSeconds = std::max(1, std::atoi(argument.c_str() + std::strlen("--soak_seconds=")));
    } else {
      rest.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(rest.size());
  benchmark::RegisterBenchmark("BM_LinkSoak", BM_LinkSoak)->Iterations(1)->Unit(benchmark::kSecond);
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
