// The panel link's TCP transport over the loopback interface, and the address reader.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "free_port.h"
#include "platform/net/transport.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;

// The system's error numbers, which the transport reports as they are (Winsock's on Windows).
#if defined(_WIN32)
constexpr int kRefused = WSAECONNREFUSED;
constexpr int kInUse = WSAEADDRINUSE;
#else
constexpr int kRefused = ECONNREFUSED;
constexpr int kInUse = EADDRINUSE;
#endif

// Asks `call` again until it is no longer kWouldBlock (at most a few seconds).
net::IoResult Until(const std::function<net::IoResult()>& call) {
  // Starting at kWouldBlock lets the loop make its first call. If the tries run out, the same
  // status is returned, so the caller's check fails instead of the test hanging.
  net::IoResult result{net::Io::kWouldBlock};
  // 5000 tries with a sleep of at least 1 ms between them give a wait of about five seconds or a
  // little more. Any other status, a failure included, ends it at once.
  for (int i = 0; i < 5000 && result.status == net::Io::kWouldBlock; ++i) {
    result = call();
    if (result.status == net::Io::kWouldBlock) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return result;
}

struct Pair {
  std::unique_ptr<net::Transport> server = net::MakeTcpTransport();
  std::unique_ptr<net::Transport> client = net::MakeTcpTransport();
  uint32_t caller = 0;

  // The order matters: the server listens before the client connects, since a connect to a port
  // without a listener is refused. The ASSERT macros need a function that returns void, which is
  // why the results stay in the members.
  void Connect() {
    const uint16_t port = FreeTcpPort();
    ASSERT_EQ(server->Open(), 0);
    ASSERT_EQ(server->Bind(port), 0);
    ASSERT_EQ(server->Listen(), 0);
    ASSERT_EQ(client->Open(), 0);
    ASSERT_EQ(client->Connect(kLoopback, port), 0);  // returns at once
    // Accept also fills in the address of the connecting side, which a test can then compare with
    // kLoopback.
    ASSERT_EQ(Until([&] { return server->Accept(caller); }).status, net::Io::kDone);
    ASSERT_EQ(Until([&] { return client->PollConnect(); }).status, net::Io::kDone);
  }
};

}  // namespace

TEST(NetAddress, DottedIpv4IsReadExactly) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t address;
  };
  // Accepted rows are already in the form FormatIpv4 writes, so they can be checked in both
  // directions. Refused rows give 0 only as a filler, which is never compared.
  const Case kCases[] = {
      {"127.0.0.1", true, kLoopback},   {"0.0.0.0", true, 0},           {"255.255.255.255", true, 0xFFFFFFFF},
      {"192.168.1.20", true, 0xC0A80114}, {"", false, 0},             {"1.2.3", false, 0},
      {"1.2.3.4.5", false, 0},           {"1.2.3.256", false, 0},       {"1..3.4", false, 0},
      {" 1.2.3.4", false, 0},            {"1.2.3.4 ", false, 0},        {"-1.2.3.4", false, 0},
      {"+1.2.3.4", false, 0},            {"0001.2.3.4", false, 0},      {"HOST", false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    uint32_t address = 12345;
    EXPECT_EQ(net::ParseIpv4(c.text, address), c.ok);
    if (c.ok) {
      EXPECT_EQ(address, c.address);
      EXPECT_EQ(net::FormatIpv4(address), c.text);
    }
  }
}

TEST(NetTcp, ConnectsWithoutBlockingAndCarriesBytesBothWays) {
  Pair pair;
  pair.Connect();
  EXPECT_EQ(pair.caller, kLoopback);

  // Multiplying by 7 and keeping the low byte repeats only every 256 bytes (i = 37 gives 259,
  // stored as 3), so bytes that are lost, doubled or out of order show up in the comparison.
  std::vector<uint8_t> frame(1063);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7);
  size_t sent = 0;
  // A send may take only part of what it is offered, so each round offers the rest from `sent`
  // onwards.
  while (sent < frame.size()) {
    net::IoResult result = pair.client->Send(std::span<const uint8_t>(frame).subspan(sent));
    ASSERT_NE(result.status, net::Io::kFailed);
    sent += result.bytes;
  }
  // The buffer is larger than the 1063 bytes sent, so surplus bytes would have room to arrive and
  // be noticed.
  std::vector<uint8_t> got(2000);
  size_t received = 0;
  while (received < frame.size()) {
    // TCP keeps no message boundaries: the frame may come in several pieces, each stored behind
    // the one before.
    net::IoResult result = Until([&] { return pair.server->Receive(std::span(got).subspan(received)); });
    ASSERT_EQ(result.status, net::Io::kDone);
    received += result.bytes;
  }
  // Cut to the count received, not to the frame's size, so that a surplus makes the comparison
  // fail.
  got.resize(received);
  EXPECT_EQ(got, frame);
  // Nothing more: the receive returns at once.
  EXPECT_EQ(pair.server->Receive(got).status, net::Io::kWouldBlock);
}

TEST(NetTcp, PeerThatClosesIsSeenAndSendingToItRaisesNoSignal) {
  Pair pair;
  pair.Connect();
  pair.server->Close();
  std::vector<uint8_t> buffer(64);
  EXPECT_EQ(Until([&] { return pair.client->Receive(buffer); }).status, net::Io::kClosed);
  // The peer is gone: the sends fail (the first may still be taken), the process lives on.
  net::IoResult result{};
  // A send can succeed locally before the peer's reset has come back, so it is repeated until one
  // fails, at most 100 times.
  for (int i = 0; i < 100 && result.status != net::Io::kFailed; ++i) result = pair.client->Send(buffer);
  EXPECT_EQ(result.status, net::Io::kFailed);
}

TEST(NetTcp, ConnectToAPortNobodyListensOnFails) {
  auto client = net::MakeTcpTransport();
  ASSERT_EQ(client->Open(), 0);
  // Starting the connect succeeds even here; the refusal is reported later, by PollConnect.
  ASSERT_EQ(client->Connect(kLoopback, FreeTcpPort()), 0);
  net::IoResult result = Until([&] { return client->PollConnect(); });
  EXPECT_EQ(result.status, net::Io::kFailed);
  EXPECT_EQ(result.error, kRefused);
}

TEST(NetTcp, BindToAPortWithAListenerFails) {
  const uint16_t port = FreeTcpPort();
  auto first = net::MakeTcpTransport();
  auto second = net::MakeTcpTransport();
  ASSERT_EQ(first->Open(), 0);
  ASSERT_EQ(first->Bind(port), 0);
  // The listen is part of the case: on Linux, sockets with SO_REUSEADDR may share a port as long
  // as none of them listens on it.
  ASSERT_EQ(first->Listen(), 0);
  ASSERT_EQ(second->Open(), 0);
  EXPECT_EQ(second->Bind(port), kInUse);
}
