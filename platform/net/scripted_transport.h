// A transport whose peer is played from a script, for tests and benchmarks: what the peer sends
// arrives in the chunks given (one chunk is at most one read, so frames can be split over reads
// or merged into one), sends can be cut short or refused, and the set-up calls can fail. What the
// seat sent is kept whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/net/transport.h"

namespace net {

class ScriptedTransport final : public Transport {
 public:
  // Set-up answers: the error number each call returns (0 succeeds).
  int openError = 0;
  int bindError = 0;
  int listenError = 0;
  int connectError = 0;
  // PollConnect's answers in turn; once they run out, connected.
  std::deque<IoResult> connectPolls;
  // Callers waiting to be accepted, by address; none: Accept would block.
  std::deque<uint32_t> callers;
  // Bytes each Send takes in turn (0: would block); once they run out, all. A set sendError
  // fails every send.
  std::deque<size_t> sendLimits;
  int sendError = 0;

  // The peer sends `bytes`, read by one or more receives but never merged with the next chunk.
  void PeerSends(std::vector<uint8_t> bytes);
  // After what it sent, the peer ends the stream / the connection fails with `error`.
  void PeerCloses();
  void PeerFails(int error);

  // What the seat did.
  std::vector<uint8_t> sent;       // every byte sent, in order
  size_t sendCalls = 0;
  bool opened = false;
  bool listening = false;
  uint16_t boundPort = 0;
  uint32_t connectAddress = 0;
  uint16_t connectPort = 0;
  int peersDropped = 0;
  int closes = 0;

  int Open() override;
  int Bind(uint16_t port) override;
  int Listen() override;
  IoResult Accept(uint32_t& callerAddress) override;
  void DropPeer() override;
  int Connect(uint32_t address, uint16_t port) override;
  IoResult PollConnect() override;
  IoResult Receive(std::span<uint8_t> into) override;
  IoResult Send(std::span<const uint8_t> bytes) override;
  void Close() override;

 private:
  struct Chunk {
    std::vector<uint8_t> bytes;
    size_t read = 0;
    Io end = Io::kDone;  // kClosed or kFailed: the stream ends here
    int error = 0;
  };
  std::deque<Chunk> incoming_;
};

}  // namespace net
