// The scripted peer: see scripted_transport.h.
#include "platform/net/scripted_transport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace net {

// Plays the far end of a connection from queues: set-up calls return their preset error numbers,
// while Accept, PollConnect, Send and Receive consume their queues from the front. Data, a close
// and a failure share one queue, so they reach Receive in the order they were scripted.
void ScriptedTransport::PeerSends(std::vector<uint8_t> bytes) { incoming_.push_back({std::move(bytes)}); }
void ScriptedTransport::PeerCloses() { incoming_.push_back({{}, 0, Io::kClosed}); }
void ScriptedTransport::PeerFails(int error) { incoming_.push_back({{}, 0, Io::kFailed, error}); }

int ScriptedTransport::Open() {
  opened = openError == 0;
  return openError;
}

int ScriptedTransport::Bind(uint16_t port) {
  if (bindError == 0) boundPort = port;
  return bindError;
}

int ScriptedTransport::Listen() {
  listening = listenError == 0;
  return listenError;
}

IoResult ScriptedTransport::Accept(uint32_t& callerAddress) {
  // Without a successful Listen since the last Close, the callers stay queued.
  if (!listening) return {Io::kFailed, 0, EINVAL};
  if (callers.empty()) return {Io::kWouldBlock};
  callerAddress = callers.front();
  callers.pop_front();
  return {};
}

void ScriptedTransport::DropPeer() { ++peersDropped; }

int ScriptedTransport::Connect(uint32_t address, uint16_t port) {
  connectAddress = address;
  connectPort = port;
  return connectError;
}

IoResult ScriptedTransport::PollConnect() {
  if (connectPolls.empty()) return {};
  IoResult answer = connectPolls.front();
  connectPolls.pop_front();
  return answer;
}

IoResult ScriptedTransport::Receive(std::span<uint8_t> into) {
  if (incoming_.empty()) return {Io::kWouldBlock};
  Chunk& chunk = incoming_.front();
  if (chunk.end != Io::kDone) return {chunk.end, 0, chunk.error};  // stays: the stream has ended
  // With 5 bytes in the chunk and room for 3, this read gives 3 and the next one 2, even if
  // another chunk is waiting.
  size_t count = std::min(into.size(), chunk.bytes.size() - chunk.read);
  std::memcpy(into.data(), chunk.bytes.data() + chunk.read, count);
  chunk.read += count;
  if (chunk.read == chunk.bytes.size()) incoming_.pop_front();
  return {Io::kDone, count};
}

IoResult ScriptedTransport::Send(std::span<const uint8_t> bytes) {
  ++sendCalls;
  // Returns before a limit is taken, so the limits are still there once the error is cleared.
  if (sendError != 0) return {Io::kFailed, 0, sendError};
  size_t count = bytes.size();
  if (!sendLimits.empty()) {
    // Offering 10 bytes against a limit of 4 sends 4 and uses the limit up; the caller has to
    // offer the other 6 again.
    count = std::min(count, sendLimits.front());
    sendLimits.pop_front();
  }
  if (count == 0) return {Io::kWouldBlock};
  sent.insert(sent.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
  return {Io::kDone, count};
}

// The unread chunks and other queues are kept, so a reopened transport carries on with the same
// script.
void ScriptedTransport::Close() {
  ++closes;
  opened = false;
  listening = false;
}

}  // namespace net
