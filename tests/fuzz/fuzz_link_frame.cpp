// A frame from the linked seat: the input, cut or padded with zeros to a frame's length. The
// fields decode and encode back to the same bytes (the unused byte aside); the checked frame keeps
// its promises (counts within a frame, every entry one that may run here or dropped, the blocks it
// lets through finite and plausible); and the frame, received and fed on the seat without the
// controls, leaves the queues within their tables and the kept blocks usable.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/ic.h"
#include "fuzz_support.h"
#include "link_promises.h"

namespace {

constexpr int kUnusedByte = 540;

bool EntriesRunHere(const std::array<LinkQueueEntry, kLinkFrameEntries>& entries, int count, bool commands) {
  for (int i = 0; i < count; ++i) {
    const LinkQueueEntry& entry = entries[static_cast<size_t>(i)];
    if (entry.id == 0) continue;
    const bool valid = commands ? entry.id >= 1 && entry.id <= 511 && entry.value >= 0 && entry.value <= 6
                                : entry.id >= kLinkKeyEventFirst && entry.id <= kLinkKeyEventLast &&
                                      !IC_IsKeptToSeat(entry.id);
    if (!valid) return false;
  }
  return true;
}

bool PositionPlausible(const std::array<uint8_t, kPositionBlockBytes>& block) {
  int64_t latitude;
  int64_t altitude;
  std::memcpy(&latitude, block.data(), 8);
  std::memcpy(&altitude, block.data() + 16, 8);
  const double altitudeM = static_cast<double>(altitude) / 4294967296.0;
  return std::fabs(static_cast<double>(latitude)) <= 10001750.0 * 4294967296.0 && altitudeM >= -1000.0 &&
         altitudeM <= 30000.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<uint8_t, kLinkFrameBytes> bytes{};
  std::copy_n(data, std::min(size, bytes.size()), bytes.begin());

  LinkFrame frame{};
  IC_DecodeFrame(bytes.data(), frame);
  std::array<uint8_t, kLinkFrameBytes> again{};
  IC_EncodeFrame(frame, again.data());
  bytes[kUnusedByte] = 0;
  fuzz::Check(again == bytes, "a frame encodes back to the bytes it was decoded from");

  IC_TrainingMode = bytes[kUnusedByte - 1] & 1;
  const uint32_t faults = IC_CheckFrame(frame);
  fuzz::Check(frame.commandCount <= kLinkFrameEntries && frame.keyEventCount <= kLinkFrameEntries,
              "the checked counts lie within a frame");
  fuzz::Check(EntriesRunHere(frame.commands, frame.commandCount, true), "every command left may run here");
  fuzz::Check(EntriesRunHere(frame.keyEvents, frame.keyEventCount, false), "every key event left may run here");
  fuzz::Check((faults & IC_FAULT_SHARED_STATE) != 0 || fuzz::SharedWithinRanges(frame.sharedState),
              "a shared state let through lies within what a host can give");
  fuzz::Check((faults & IC_FAULT_POSITION) != 0 || PositionPlausible(frame.position),
              "a position let through is plausible");

  // Received on a follower with its own control words, then fed for a few steps.
  static std::array<uint8_t, kPositionBlockBytes> position{};
  static std::array<int16_t, IC_CW_COUNT> words{};
  IC_SetControlSources(position.data(), 0, &words[0], &words[1], &words[2], &words[3], &words[4]);
  IC_State = IC_STATE_EXCHANGING;
  IC_NoControls = 1;
  IC_SkipFrames = 0;
  IC_Isolate = 0;
  IC_ReceiveFrame(bytes.data());
  for (int step = 0; step < 4; ++step) IC_FeedReceivedItems();
  fuzz::Check(IC_RecMouseBufCnt >= 0 && IC_RecMouseBufCnt <= kLinkReceiveQueueEntries &&
                  IC_RecEventBufCnt >= 0 && IC_RecEventBufCnt <= kLinkReceiveQueueEntries,
              "the receive queues stay within their tables");
  fuzz::Check((faults & IC_FAULT_SHARED_STATE) != 0 || fuzz::SharedWithinRanges(IC_SharedState),
              "the shared state kept from the frame lies within what a host can give");
  fuzz::Check(std::all_of(words.begin(), words.end(), [](int16_t w) { return w >= -16384 && w <= 16384; }),
              "the control words taken lie within their range");
  fuzz::Check(PositionPlausible(IC_PeerPosition),
              "the kept position is plausible");
  // Drain the queues so that runs stay independent of one another.
  IC_RecMouseBufCnt = IC_RecEventBufCnt = 0;
  return 0;
}
