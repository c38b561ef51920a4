// The panel link's frames, queues, key filter, control transfer and shared state, driven as the
// connection drives them: the link state set to exchanging, IC_BuildFrame, IC_ReceiveFrame and
// IC_FeedReceivedItems called as its steps would.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/fs.h"
#include "core/ic.h"
#include "core/xmlif.h"
#include "guidance/efis.h"
#include "host/bench.h"
#include "systems/eng.h"
#include "systems/hydr.h"

using simhost::Bench;

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, which the
// size assertion in the codec test reports.
Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(SKARN_SOURCE_DIR) + "/tests/core/ic_frame_data/" + name + ".bin", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The buffer has exactly the length of a frame on the wire, and Decode expects at least as many
// bytes.
Bytes Encode(const LinkFrame& frame) {
  Bytes bytes(kLinkFrameBytes);
  IC_EncodeFrame(frame, bytes.data());
  return bytes;
}

LinkFrame Decode(const Bytes& bytes) {
  LinkFrame frame{};
  IC_DecodeFrame(bytes.data(), frame);
  return frame;
}

// A position block: degrees, metres and the three attitude words, in FSUIPC 0x0560's units.
std::array<uint8_t, kPositionBlockBytes> Position(double latDeg, double lonDeg, double altM, int32_t pitch,
                                                  int32_t bank, int32_t heading) {
  // A quarter meridian of 10001750 m times 2^32 stands for 90 degrees of latitude, 2^64 for 360
  // degrees of longitude, and 2^32 for one metre. Longitude must stay below 180, since 180 gives
  // 2^63, one more than int64_t holds. The three words fill bytes 0 to 23 and the angles bytes 24
  // to 35.
  const int64_t words[3] = {std::llround(latDeg * (10001750.0 * 4294967296.0 / 90.0)),
                            std::llround(lonDeg * (18446744073709551616.0 / 360.0)), std::llround(altM * 4294967296.0)};
  const int32_t angles[3] = {pitch, bank, heading};
  std::array<uint8_t, kPositionBlockBytes> block{};
  std::memcpy(block.data(), words, sizeof words);
  std::memcpy(block.data() + 24, angles, sizeof angles);
  return block;
}

// A shared state whose token `i` holds base + step * i.
std::array<uint8_t, kSharedStateBytes> Shared(double base, double step, uint16_t word02B8, uint32_t word02B4) {
  std::array<uint8_t, kSharedStateBytes> block{};
  for (int i = 0; i < kSharedStateTokenCount; ++i) {
    const double value = base + step * i;
    std::memcpy(block.data() + i * 8, &value, 8);
  }
  // The two air-data words sit at byte offsets of their own beside the doubles. They are copied
  // bytewise because the block promises no alignment.
  std::memcpy(block.data() + kSharedStateOffset02B8, &word02B8, 2);
  std::memcpy(block.data() + kSharedStateOffset02B4, &word02B4, 4);
  return block;
}

// A shared state a host could give: token `i` at `fraction` (0 to 1) of its range, moved on by a
// hundredth for each token so that no two read alike.
std::array<uint8_t, kSharedStateBytes> HostShared(double fraction, uint16_t word02B8, uint32_t word02B4) {
  std::array<uint8_t, kSharedStateBytes> block = Shared(0.0, 0.0, word02B8, word02B4);
  for (int i = 0; i < kSharedStateTokenCount; ++i) {
    const SharedTokenRange& range = kSharedTokenRanges[static_cast<size_t>(i)];
    // fmod wraps the fraction, so a later token starts again near its lowest value instead of
    // passing its highest: a sum of 1.05 becomes 0.05. The values therefore pass the range check
    // unchanged.
    const double value = range.lowest + (range.highest - range.lowest) * std::fmod(fraction + 0.01 * i, 1.0);
    std::memcpy(block.data() + i * 8, &value, 8);
  }
  return block;
}

// The value of `token` in a shared state.
double SharedValue(const uint8_t* block, int32_t token) {
  // A token's slot is its place in kSharedStateTokens. An unknown token gives NaN, which equals
  // nothing, so a comparison with the result fails instead of passing by chance.
  for (int i = 0; i < kSharedStateTokenCount; ++i) {
    if (kSharedStateTokens[static_cast<size_t>(i)] != token) continue;
    double value;
    std::memcpy(&value, block + i * 8, 8);
    return value;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// Writes the value unchecked, so tests can plant NaN or numbers out of range. A token that is not
// in the list leaves the block as it was.
void SetShared(std::array<uint8_t, kSharedStateBytes>& block, int32_t token, double value) {
  for (int i = 0; i < kSharedStateTokenCount; ++i) {
    if (kSharedStateTokens[static_cast<size_t>(i)] == token) std::memcpy(block.data() + i * 8, &value, 8);
  }
}

// The frame the generator script writes as "leader", field by field.
LinkFrame LeaderFrame() {
  // These values must match the "leader" fixture byte for byte. Other tests use them as an
  // ordinary peer frame and count on its 3 commands, 2 key events, throttle word 9000 and trim
  // -300. The shared values are not within host ranges, so tests that compare that block unchanged
  // replace it with HostShared.
  LinkFrame frame{};
  frame.commands[0] = {27, 1};
  frame.commands[1] = {351, 2};
  frame.commands[2] = {511, 6};
  frame.commandCount = 3;
  frame.keyEvents[0] = {65700, 1};
  frame.keyEvents[1] = {66000, -16384};
  frame.keyEventCount = 2;
  frame.controlWords = {-16384, 1200, 16384, 9000, -300};
  frame.pointerFlag = 1;
  frame.pointerX = 0.25f;
  frame.pointerY = 0.75f;
  frame.efis = {6, 3, 1, 125, 255, 120};
  frame.position = Position(45.5, -73.25, 1000.0, -1000, 2000, 0x40000000);
  frame.sharedState = Shared(1000.0, 0.5, 0x1234, 0xCAFEF00D);
  return frame;
}

// The full frame: every queue entry is used, the control words include both ends of their range,
// and the shared values are extreme but finite. Its key events run from 65836 upward, through ids
// that IC_CheckFrame blanks, so it serves the filter test as well as the codec test.
LinkFrame TakeControlsFrame() {
  LinkFrame frame{};
  frame.takeControls = 1;
  for (int i = 0; i < kLinkFrameEntries; ++i) {
    frame.commands[static_cast<size_t>(i)] = {1 + i, i % 7};
    frame.keyEvents[static_cast<size_t>(i)] = {65536 + 300 + i, i};
  }
  frame.commandCount = frame.keyEventCount = kLinkFrameEntries;
  frame.controlWords = {16384, -16384, 0, 16383, 16384};
  for (int i = 0; i < kSharedStateTokenCount; ++i) {
    const double value = i % 2 != 0 ? -1.0e300 : 1.0e-300;
    std::memcpy(frame.sharedState.data() + i * 8, &value, 8);
  }
  const uint16_t word02B8 = 0xFFFF;
  const uint32_t word02B4 = 0xFFFFFFFF;
  std::memcpy(frame.sharedState.data() + kSharedStateOffset02B8, &word02B8, 2);
  std::memcpy(frame.sharedState.data() + kSharedStateOffset02B4, &word02B4, 4);
  return frame;
}

// Compares all the entries, including those past the counts, so leftovers in unused entries show
// up as differences. The pointer floats can be compared exactly because 0.25 and 0.75 have exact
// binary forms.
void ExpectSameFields(const LinkFrame& got, const LinkFrame& want) {
  EXPECT_EQ(got.takeControls, want.takeControls);
  EXPECT_EQ(got.commandCount, want.commandCount);
  EXPECT_EQ(got.keyEventCount, want.keyEventCount);
  for (int i = 0; i < kLinkFrameEntries; ++i) {
    const auto k = static_cast<size_t>(i);
    EXPECT_EQ(got.commands[k].id, want.commands[k].id) << "command " << i;
    EXPECT_EQ(got.commands[k].value, want.commands[k].value) << "command " << i;
    EXPECT_EQ(got.keyEvents[k].id, want.keyEvents[k].id) << "key event " << i;
    EXPECT_EQ(got.keyEvents[k].value, want.keyEvents[k].value) << "key event " << i;
  }
  EXPECT_EQ(got.controlWords, want.controlWords);
  EXPECT_EQ(got.pointerFlag, want.pointerFlag);
  EXPECT_EQ(got.pointerX, want.pointerX);
  EXPECT_EQ(got.pointerY, want.pointerY);
  EXPECT_EQ(got.efis.rangeIndex, want.efis.rangeIndex);
  EXPECT_EQ(got.efis.ndMode, want.efis.ndMode);
  EXPECT_EQ(got.efis.appVorSelect, want.efis.appVorSelect);
  EXPECT_EQ(got.efis.wxrBrightness, want.efis.wxrBrightness);
  EXPECT_EQ(got.efis.brightnessUpper, want.efis.brightnessUpper);
  EXPECT_EQ(got.efis.brightnessLower, want.efis.brightnessLower);
  EXPECT_EQ(got.position, want.position);
  EXPECT_EQ(got.sharedState, want.sharedState);
}

// The control words the hydraulics hand over, here the test's own.
struct ControlWords {
  std::array<uint8_t, kPositionBlockBytes> position{};
  std::array<int16_t, IC_CW_COUNT> words{};
  ControlWords() {
    // Hands over the addresses of this object's own members, which the link goes on using. The
    // object must therefore stay in place while frames are exchanged. A follower's received
    // control words land in this array, and the position is read from here when a leader's frame
    // is built.
    IC_SetControlSources(position.data(), 0, &words[IC_CW_ELEVATOR], &words[IC_CW_AILERON], &words[IC_CW_RUDDER],
                         &words[IC_CW_THROTTLE], &words[IC_CW_ELEVATOR_TRIM]);
  }
};

// A seat exchanging frames with a peer that is not there: the test plays the peer.
struct LinkedSeat {
  ControlWords sources;
  // Sets the link state directly, so no connection is needed. IC_NoControls is 1 for the follower
  // and 0 for the leader, and the link code changes it when the controls move.
  explicit LinkedSeat(bool follower) {
    IC_State = IC_STATE_EXCHANGING;
    IC_NoControls = follower ? 1 : 0;
  }
  // The link state is global. Setting it back to 0 keeps later tests from queueing or sharing
  // anything as if a peer were still there.
  ~LinkedSeat() { IC_State = 0; }
  // Passes the frame through the encoder, so IC_ReceiveFrame gets wire bytes as it would from a
  // peer.
  void receive(const LinkFrame& frame) {
    const Bytes bytes = Encode(frame);
    IC_ReceiveFrame(bytes.data());
  }
  // Building a frame has effects: it takes up to 32 entries from each send queue and completes a
  // requested take-over. Each call therefore stands for one frame really sent, and tests must not
  // call it just to look.
  LinkFrame send() {
    Bytes bytes(kLinkFrameBytes);
    IC_BuildFrame(bytes.data());
    return Decode(bytes);
  }
  // One exchange step's feed, then the XML command step that runs (and clears) the pending command.
  PendingCommand feedAndRun() {
    // The feed leaves a received command in XMLIF_PendingCommand and waits while one is there, so
    // it has to be cleared before the next can follow. A returned number of 0 means that nothing
    // was fed.
    IC_FeedReceivedItems();
    const PendingCommand ran = XMLIF_PendingCommand;
    XMLIF_PendingCommand = {0, 0};
    return ran;
  }
};

// Gives consecutive command ids with mouse index 1 and clears the remaining entries, so that no
// command of the leader frame is left behind. The key-event entries stay filled, but their count
// of 0 turns them off. The count may be at most kLinkFrameEntries.
LinkFrame WithCommands(int first, int count) {
  LinkFrame frame = LeaderFrame();
  for (int i = 0; i < kLinkFrameEntries; ++i) {
    frame.commands[static_cast<size_t>(i)] = i < count ? LinkQueueEntry{first + i, 1} : LinkQueueEntry{0, 0};
  }
  frame.commandCount = static_cast<uint8_t>(count);
  frame.keyEventCount = 0;
  return frame;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The codec
// ---------------------------------------------------------------------------------------------

TEST(LinkFrameCodec, ScriptWrittenFramesDecodeToTheirFieldsAndEncodeBackByteForByte) {
  struct Case {
    const char* file;
    LinkFrame fields;
  };
  const Case cases[] = {{"empty", LinkFrame{}}, {"leader", LeaderFrame()}, {"take_controls", TakeControlsFrame()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes bytes = ReadFixture(c.file);
    // This has to be an assertion that stops the test: the decoder is given only a pointer, so it
    // would read past the end of a shorter fixture.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kLinkFrameBytes));
    const LinkFrame decoded = Decode(bytes);
    ExpectSameFields(decoded, c.fields);
    // Encoding again compares every byte of the frame, including those that no field comparison
    // above looks at.
    EXPECT_EQ(Encode(decoded), bytes);
  }
}

TEST(LinkFrameCodec, CheckedScriptFramesLoseOnlyTheKeyEventsKeptOnTheirSeat) {
  // The script's shared values are counting numbers (and +-1e300), not what a host gives: they are
  // held within their ranges, the rest of the frame is left as it came.
  LinkFrame leader = Decode(ReadFixture("leader"));
  // IC_CheckFrame changes the frame it is given and returns a mask of what it found. Finite values
  // outside their range are moved to its nearest end and reported as IC_FAULT_SHARED_RANGE; NaN or
  // infinity gives IC_FAULT_SHARED_STATE instead, and the whole block is refused.
  EXPECT_EQ(IC_CheckFrame(leader), static_cast<uint32_t>(IC_FAULT_SHARED_RANGE));
  LinkFrame taking = Decode(ReadFixture("take_controls"));
  EXPECT_EQ(IC_CheckFrame(taking), static_cast<uint32_t>(IC_FAULT_KEY_EVENTS | IC_FAULT_SHARED_RANGE));
  for (const LinkQueueEntry& entry : taking.keyEvents) {
    // The entry's index plus 65836 is the id that TakeControlsFrame put there. Refused events are
    // set to id 0 in place and the others do not move up: entry 11, sent as 65847, becomes 0 while
    // entry 10 keeps 65846.
    const int32_t sent = &entry - taking.keyEvents.data() + 65836;
    const bool kept = sent == 65847 || sent == 65848 || sent == 65851 || (sent >= 65854 && sent <= 65857);
    EXPECT_EQ(entry.id, kept ? 0 : sent) << sent;
  }
}

// A peer's frame with one hostile part: that part is refused and the previous block kept, the rest
// of the frame is used.
TEST(LinkFrameCodec, HostileFramesKeepThePreviousBlocksUnderTheSanitizers) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    void (*hostile)(LinkFrame&);
    uint32_t faults;
  };
  // Each case spoils one part only, so exactly one fault bit is expected. Many values lie just
  // past a limit: command 512 where 511 passes, elevator 16385 where 16384 passes.
  const Case cases[] = {
      {"command count 255", [](LinkFrame& f) { f.commandCount = 255; }, IC_FAULT_COUNTS},
      {"key-event count 33", [](LinkFrame& f) { f.keyEventCount = 33; }, IC_FAULT_COUNTS},
      {"command 512", [](LinkFrame& f) { f.commands[1].id = 512; }, IC_FAULT_COMMANDS},
      {"command -5", [](LinkFrame& f) { f.commands[1].id = -5; }, IC_FAULT_COMMANDS},
      {"mouse index 7", [](LinkFrame& f) { f.commands[1].value = 7; }, IC_FAULT_COMMANDS},
      {"mouse index -1", [](LinkFrame& f) { f.commands[1].value = -1; }, IC_FAULT_COMMANDS},
      {"key event below the table", [](LinkFrame& f) { f.keyEvents[0].id = 65535; }, IC_FAULT_KEY_EVENTS},
      {"key event past the table", [](LinkFrame& f) { f.keyEvents[0].id = 65536 + 1112; }, IC_FAULT_KEY_EVENTS},
      {"key event kept on its seat", [](LinkFrame& f) { f.keyEvents[0].id = 66388; }, IC_FAULT_KEY_EVENTS},
      {"elevator 16385", [](LinkFrame& f) { f.controlWords[IC_CW_ELEVATOR] = 16385; }, IC_FAULT_CONTROL_WORDS},
      {"trim -32768", [](LinkFrame& f) { f.controlWords[IC_CW_ELEVATOR_TRIM] = -32768; }, IC_FAULT_CONTROL_WORDS},
      {"pointer flag 2", [](LinkFrame& f) { f.pointerFlag = 2; }, IC_FAULT_POINTER},
      {"pointer not finite", [](LinkFrame& f) { f.pointerX = static_cast<float>(kNan); }, IC_FAULT_POINTER},
      {"range index 7", [](LinkFrame& f) { f.efis.rangeIndex = 7; }, IC_FAULT_EFIS},
      {"ND mode -1", [](LinkFrame& f) { f.efis.ndMode = -1; }, IC_FAULT_EFIS},
      {"APP/VOR 2", [](LinkFrame& f) { f.efis.appVorSelect = 2; }, IC_FAULT_EFIS},
      {"WXR brightness 126", [](LinkFrame& f) { f.efis.wxrBrightness = 126; }, IC_FAULT_EFIS},
      {"latitude past the pole", [](LinkFrame& f) { f.position = Position(90.01, 0.0, 1000.0, 0, 0, 0); },
       IC_FAULT_POSITION},
      {"altitude 31 km", [](LinkFrame& f) { f.position = Position(45.0, 0.0, 31000.0, 0, 0, 0); }, IC_FAULT_POSITION},
      {"shared value NaN", [](LinkFrame& f) { SetShared(f.sharedState, 61, kNan); }, IC_FAULT_SHARED_STATE},
      {"shared value infinite", [](LinkFrame& f) { SetShared(f.sharedState, 9, -kInf); }, IC_FAULT_SHARED_STATE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkedSeat seat(true);
    // Queue counts and the peer's EFIS state are global and survive from the case before. The
    // queue counts are cleared again after the good frame, so the counts checked below come from
    // the hostile frame alone.
    IC_RecMouseBufCnt = IC_RecEventBufCnt = 0;
    EFIS_PeerPanelState = {};
    LinkFrame good = LeaderFrame();
    // In-range shared values are stored unchanged, so the kept block can be compared directly. The
    // leader frame's own counting numbers would have been moved to their range limits.
    good.sharedState = HostShared(0.25, 3, 4);
    seat.receive(good);
    IC_RecMouseBufCnt = IC_RecEventBufCnt = 0;

    // Its control words, panel, position and shared state differ from those of the good frame, so
    // a value found afterwards tells which of the two frames it came from.
    LinkFrame hostile = LeaderFrame();
    hostile.controlWords = {100, 200, 300, 400, 500};
    hostile.efis = {2, 1, 0, 10, 20, 30};
    hostile.position = Position(-10.0, 20.0, 500.0, 1, 2, 3);
    hostile.sharedState = HostShared(0.5, 1, 2);
    c.hostile(hostile);
    // The check edits its argument, so it runs on a copy and the receiver still gets the frame as
    // the peer sent it.
    LinkFrame checked = hostile;
    EXPECT_EQ(IC_CheckFrame(checked), c.faults);
    seat.receive(hostile);

    const bool wordsKept = c.faults == IC_FAULT_CONTROL_WORDS;
    // The control words are refused as one block: an elevator of 16385 also holds back the valid
    // aileron 200 and throttle 400 that came with it.
    EXPECT_EQ(seat.sources.words[IC_CW_AILERON], wordsKept ? good.controlWords[IC_CW_AILERON] : 200);
    EXPECT_EQ(IC_GetPeerThrottle(), wordsKept ? good.controlWords[IC_CW_THROTTLE] : 400);
    EXPECT_EQ(IC_PeerPosition, c.faults == IC_FAULT_POSITION ? good.position : hostile.position);
    EXPECT_EQ(IC_SharedState, c.faults == IC_FAULT_SHARED_STATE ? good.sharedState : hostile.sharedState);
    EXPECT_EQ(EFIS_PeerPanelState.rangeIndex, c.faults == IC_FAULT_EFIS ? good.efis.rangeIndex : 2);
    // A refused pointer is the exception to keeping the previous block: the peer then counts as
    // not pointing, although the good frame had its flag set.
    EXPECT_EQ(IC_PeerPointing, c.faults == IC_FAULT_POINTER ? 0 : 1);
    EXPECT_LE(IC_RecMouseBufCnt, 3);
    // A bad command or key event costs only itself, leaving 2 of 3 commands or 1 of 2 key events.
    // A wrong count costs nothing: with a count of 255 the frame's 3 real commands still arrive,
    // and entries with id 0 are not queued.
    EXPECT_EQ(IC_RecMouseBufCnt, c.faults == IC_FAULT_COMMANDS ? 2 : 3);
    EXPECT_EQ(IC_RecEventBufCnt, c.faults == IC_FAULT_KEY_EVENTS ? 1 : 2);
    for (int i = 0; i < IC_RecMouseBufCnt; ++i) EXPECT_NE(IC_RecMouseBuf[static_cast<size_t>(i)].id, 0);
  }
}

TEST(LinkFrameCodec, EachRefusalIsLoggedOnceUntilAGoodFrameComes) {
  auto bench = Bench::ColdAndDark();
  LinkedSeat seat(true);
  LinkFrame hostile = LeaderFrame();
  hostile.efis.ndMode = 9;
  auto refusals = [&] {
    int count = 0;
    for (const std::string& line : bench->logLines()) count += line.find("EFIS panel bytes out of range") != std::string::npos;
    return count;
  };
  seat.receive(hostile);
  seat.receive(hostile);
  EXPECT_EQ(refusals(), 1);
  // The EFIS bytes of this frame are in range, which is enough for the next refusal to be logged
  // again.
  seat.receive(LeaderFrame());
  seat.receive(hostile);
  EXPECT_EQ(refusals(), 2);
}

// ---------------------------------------------------------------------------------------------
// Queues and the key filter
// ---------------------------------------------------------------------------------------------

TEST(LinkQueues, FortyCommandsLeaveAs32ThenEight) {
  LinkedSeat seat(false);
  for (int i = 1; i <= 40; ++i) IC_QueueCommand(i, i % 7);
  ASSERT_EQ(IC_SendMouseBufCnt, 40);
  // Building the frame takes the first 32 commands off the queue and leaves 8. In the second frame
  // the entry after those 8 must be zero, not a leftover of the first frame.
  const LinkFrame first = seat.send();
  ASSERT_EQ(first.commandCount, 32);
  EXPECT_EQ(first.commands[0].id, 1);
  EXPECT_EQ(first.commands[31].id, 32);
  EXPECT_EQ(first.commands[31].value, 32 % 7);
  const LinkFrame second = seat.send();
  ASSERT_EQ(second.commandCount, 8);
  EXPECT_EQ(second.commands[0].id, 33);
  EXPECT_EQ(second.commands[7].id, 40);
  EXPECT_EQ(second.commands[8].id, 0);
  EXPECT_EQ(seat.send().commandCount, 0);
}

TEST(LinkQueues, SendQueueTakes255AndDropsTheNext) {
  LinkedSeat seat(false);
  // The return value is the queue's new length, so 0 can only mean that the event was not taken.
  for (int i = 0; i < 254; ++i) ASSERT_EQ(IC_QueueKeyEvent(65700, i), i + 1);
  EXPECT_EQ(IC_QueueKeyEvent(65700, 254), 255);
  EXPECT_EQ(IC_QueueKeyEvent(65700, 255), 0);
  IC_QueueCommand(5, 1);
  IC_QueueCommand(5, 1);
  for (int i = 0; i < 300; ++i) IC_QueueCommand(6, 1);
  // There were 302 attempts in all, and the queue stops at 255. A command that does not fit is
  // dropped without a sign, since IC_QueueCommand is used here without a result.
  EXPECT_EQ(IC_SendMouseBufCnt, 255);
  const LinkFrame frame = seat.send();
  EXPECT_EQ(frame.keyEvents[31].value, 31);
  EXPECT_EQ(IC_SendEventBufCnt, 255 - 32);
  // Sending freed 32 places: 255 - 32 = 223 are left, and one more event makes 224.
  EXPECT_EQ(IC_QueueKeyEvent(65700, 1), 255 - 31);
}

TEST(LinkQueues, NothingIsQueuedWhileTheLinkDoesNotExchange) {
  // No LinkedSeat is used here, so the test sets the state itself and has to put it back to 0 at
  // its end.
  IC_State = 105;
  IC_QueueCommand(5, 1);
  EXPECT_EQ(IC_QueueKeyEvent(65700, 0), 0);
  EXPECT_EQ(IC_SendMouseBufCnt, 0);
  EXPECT_EQ(IC_SendEventBufCnt, 0);
  IC_State = 0;
}

TEST(LinkQueues, FortyReceivedCommandsRunOneAStepInOrder) {
  LinkedSeat seat(true);
  seat.receive(WithCommands(101, 32));
  seat.receive(WithCommands(133, 8));
  ASSERT_EQ(IC_RecMouseBufCnt, 40);
  // A command still waiting from the crew's own panel holds the queue for a step.
  XMLIF_PendingCommand = {7, 1};
  // The feed must not overwrite a pending command, or the crew's own click would be lost. All 40
  // received commands stay queued until it has run.
  IC_FeedReceivedItems();
  EXPECT_EQ(IC_RecMouseBufCnt, 40);
  XMLIF_PendingCommand = {0, 0};
  for (int i = 0; i < 40; ++i) {
    const PendingCommand ran = seat.feedAndRun();
    EXPECT_EQ(ran.number, 101 + i);
    EXPECT_EQ(ran.mouseIndex, 1);
    EXPECT_EQ(IC_LastMouseCmd, 101 + i);
  }
  EXPECT_EQ(seat.feedAndRun().number, 0);
}

TEST(LinkQueues, DebugCountersShowTheQueuesAndTheLastItemsRun) {
  LinkedSeat seat(true);
  LinkFrame frame = WithCommands(201, 5);
  frame.keyEvents[0] = {65700, 1};
  frame.keyEvents[1] = {65703, 2};
  frame.keyEventCount = 2;
  seat.receive(frame);
  // One step takes one item from each receive queue, a command and a key event. That leaves 4 of 5
  // commands and 1 of 2 key events, and the items taken become the last ones run. The send queues
  // filled below are counted separately.
  seat.feedAndRun();
  IC_QueueCommand(9, 1);
  IC_QueueCommand(10, 1);
  IC_QueueCommand(11, 1);
  IC_QueueKeyEvent(65800, 0);
  IcDebugCounters counters{};
  IC_GetDebugCounters(counters);
  EXPECT_EQ(counters.receivedCommands, 4);
  EXPECT_EQ(counters.receivedKeyEvents, 1);
  EXPECT_EQ(counters.lastKeyEvent, 65700);
  EXPECT_EQ(counters.lastCommand, 201);
  EXPECT_EQ(counters.queuedCommands, 3);
  EXPECT_EQ(counters.queuedKeyEvents, 1);
}

TEST(LinkQueues, ReceiveQueueDropsWhatDoesNotFit) {
  LinkedSeat seat(true);
  // Nine frames of 32 bring 288 commands for 256 places. The first eight fill the queue with ids 1
  // to 256 and the ninth repeats 1 to 32. Entry 255 still holding 256 shows that the newest are
  // dropped; had they pushed out the oldest, it would hold 32.
  for (int f = 0; f < 9; ++f) seat.receive(WithCommands(1 + 32 * (f % 8), 32));
  EXPECT_EQ(IC_RecMouseBufCnt, kLinkReceiveQueueEntries);
  EXPECT_EQ(IC_RecMouseBuf[255].id, 256);
}

TEST(LinkQueues, IsolateStopsBothWaysWhileFramesFlow) {
  LinkedSeat seat(true);
  IC_SetIsolate(1);
  // Tries each way into the send queues: a command, a key event queued directly, and one coming
  // through the filter. The received frame then tries the other direction.
  IC_QueueCommand(5, 1);
  EXPECT_EQ(IC_QueueKeyEvent(65700, 0), 0);
  IC_FilterKeyEvent(65700, 0, nullptr);
  LinkFrame frame = LeaderFrame();
  frame.controlWords[IC_CW_RUDDER] = 777;
  seat.receive(frame);
  EXPECT_EQ(IC_SendMouseBufCnt + IC_SendEventBufCnt + IC_RecMouseBufCnt + IC_RecEventBufCnt, 0);
  EXPECT_EQ(seat.feedAndRun().number, 0);
  EXPECT_EQ(seat.sources.words[IC_CW_RUDDER], 777);  // the frame itself still applies
  IC_SetIsolate(0);
  seat.receive(frame);
  EXPECT_EQ(seat.feedAndRun().number, 27);
}

TEST(LinkKeyFilter, KeepsEachSeatsOwnEventsAtTheEdgesOfItsListsInBothModes) {
  struct Case {
    int32_t id;
    bool sentNormal;
    bool sentTraining;
  };
  // Neighbouring ids mark where each list begins and ends: 65547 goes out while 65548 stays. Some
  // ids stay on their seat in both modes, such as 65747; others, such as 65748, are sent in
  // training mode only.
  const Case cases[] = {
      {65547, true, true},    {65548, false, false}, {65549, false, false}, {65550, true, true},
      {65669, true, true},    {65670, false, false}, {65697, false, false}, {65698, true, true},
      {65747, false, false},  {65748, false, true},  {65749, false, false}, {65876, false, true},
      {65905, true, true},    {65906, false, true},  {65914, false, true},  {65915, true, true},
      {66387, false, false},  {66388, false, false}, {66389, true, true},   {66505, true, true},
      {66506, false, true},   {66508, false, true},  {66509, true, true},   {66648, false, false},
      {66633, true, true},
  };
  for (int training = 0; training <= 1; ++training) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.id) + (training != 0 ? " TRAINING" : " NORMAL"));
      LinkedSeat seat(false);
      IC_TrainingMode = training;
      // The global send queue is emptied for each case, so a count of 1 can only come from the
      // event filtered next.
      IC_SendEventBufCnt = 0;
      IC_FilterKeyEvent(c.id, 3, nullptr);
      const bool sent = training != 0 ? c.sentTraining : c.sentNormal;
      ASSERT_EQ(IC_SendEventBufCnt, sent ? 1 : 0);
      if (sent) {
        EXPECT_EQ(IC_SendEventBuf[0].id, c.id);
      }
      // The receiving seat refuses the same ids from a peer in its own mode.
      LinkFrame frame{};
      frame.keyEvents[0] = {c.id, 3};
      frame.keyEventCount = 1;
      // The check uses this seat's own training mode, so sender and receiver agree as long as both
      // are in the same mode. A refused id becomes 0.
      IC_CheckFrame(frame);
      EXPECT_EQ(frame.keyEvents[0].id, sent ? c.id : 0);
    }
  }
}

// The peer's key event is triggered here unmarked; the hook hands it back to the filter once,
// which drops it as the echo; the crew's next press of the same key goes out again.
TEST(LinkKeyFilter, APeersEventRunsHereOnceAndIsNotSentBack) {
  auto bench = Bench::ColdAndDark();
  bench->runFrames(2);
  LinkedSeat seat(false);
  LinkFrame frame = LeaderFrame();
  frame.commandCount = 0;
  frame.keyEvents[0] = {65700, 42};
  frame.keyEventCount = 1;
  seat.receive(frame);
  const uint64_t before = bench->host().KeyEventCount(65700);
  // Triggers the event in the host and remembers its id in IC_LastKeyEvent. When the hook brings
  // that id back, the filter drops it and clears the memory. Without the clearing, the crew's own
  // press below would be taken for another echo; without the memory, two seats would send one
  // event back and forth.
  IC_FeedReceivedItems();
  EXPECT_EQ(IC_LastKeyEvent, 65700);
  bench->runFrames(1);  // the host delivers the event to the hook
  EXPECT_EQ(bench->host().KeyEventCount(65700), before + 1);
  EXPECT_EQ(IC_SendEventBufCnt, 0);
  EXPECT_EQ(IC_LastKeyEvent, 0);
  bench->host().PressKeyEvent(65700, 1);
  bench->runFrames(1);
  ASSERT_EQ(IC_SendEventBufCnt, 1);
  EXPECT_EQ(IC_SendEventBuf[0].value, 1);
}

// ---------------------------------------------------------------------------------------------
// Control transfer and skipped frames
// ---------------------------------------------------------------------------------------------

TEST(LinkControls, TheFollowerTakesTheControlsWithItsNextFrame) {
  LinkedSeat seat(true);
  seat.sources.position = Position(1.0, 2.0, 3.0, 4, 5, 6);
  LinkFrame ordinary = seat.send();
  EXPECT_EQ(ordinary.takeControls, 0);
  EXPECT_EQ(ordinary.position, (std::array<uint8_t, kPositionBlockBytes>{}));  // no controls, no position
  // Only notes the request. The roles change when the next frame is built, so the peer learns of
  // the take-over from the same frame with which this seat becomes the leader.
  IC_RequestControls();
  EXPECT_EQ(IC_NoControls, 1);  // not before the frame goes
  const LinkFrame taking = seat.send();
  EXPECT_EQ(taking.takeControls, 1);
  EXPECT_EQ(IC_NoControls, 0);
  EXPECT_EQ(IC_TakeControlsRequest, 0);
  const LinkFrame next = seat.send();
  EXPECT_EQ(next.takeControls, 0);
  EXPECT_EQ(next.position, seat.sources.position);
  // Now the leader: the peer's control words no longer move ours.
  LinkFrame peer = LeaderFrame();
  seat.receive(peer);
  EXPECT_EQ(seat.sources.words, (std::array<int16_t, IC_CW_COUNT>{}));
}

TEST(LinkControls, TheLeaderGivesTheControlsWhenThePeersFrameTakesThem) {
  LinkedSeat seat(false);
  IC_RequestControls();  // the leader has nothing to ask for
  EXPECT_EQ(seat.send().takeControls, 0);
  LinkFrame peer = LeaderFrame();
  seat.receive(peer);
  EXPECT_EQ(IC_NoControls, 0);
  peer.takeControls = 1;
  // In the frame that takes the controls this seat is still the leader, so the control words in it
  // are not applied. The same frame received again finds a follower, and its words are applied
  // even though takeControls is still set.
  seat.receive(peer);
  EXPECT_EQ(IC_NoControls, 1);
  EXPECT_EQ(seat.sources.words, (std::array<int16_t, IC_CW_COUNT>{}));  // that frame only hands over
  seat.receive(peer);
  EXPECT_EQ(seat.sources.words, peer.controlWords);
}

TEST(LinkControls, AClientSkipsItsFirstTwoFrames) {
  LinkedSeat seat(true);
  // Each received frame lowers the count by one, and its commands and key events are dropped.
  // Shared state and position are given out once the count is 0, which is already so after the
  // second frame: 0 for f = 0, then 1.
  IC_SkipFrames = 2;
  uint8_t shared[kSharedStateBytes];
  uint8_t position[kPositionBlockBytes];
  for (int f = 0; f < 2; ++f) {
    seat.receive(LeaderFrame());
    EXPECT_EQ(IC_RecMouseBufCnt, 0);
    EXPECT_EQ(IC_RecEventBufCnt, 0);
    EXPECT_EQ(IC_GetSharedState(shared), f == 0 ? 0 : 1);
    EXPECT_EQ(IC_GetPositionBlock(position), f == 0 ? 0 : 1);
  }
  EXPECT_EQ(IC_SkipFrames, 0);
  EXPECT_EQ(seat.sources.words, LeaderFrame().controlWords);  // taken all along
  seat.receive(LeaderFrame());
  EXPECT_EQ(IC_RecMouseBufCnt, 3);
  EXPECT_EQ(IC_SkipFrames, 0);
  EXPECT_EQ(IC_GetSharedState(shared), 1);
  // The block handed out has already been held within its ranges, so the expected frame needs the
  // same check before the bytes are compared.
  LinkFrame checked = LeaderFrame();
  IC_CheckFrame(checked);
  EXPECT_EQ(std::memcmp(shared, checked.sharedState.data(), kSharedStateBytes), 0);
}

TEST(LinkControls, SharedStateGoesOnlyToAnExchangingFollower) {
  struct Case {
    int32_t state;
    int32_t noControls;
    int32_t skip;
    int32_t delivered;
  };
  // The first case meets all the conditions; each of the others breaks one of them: the link
  // state, the follower's role, or no frames left to skip.
  const Case cases[] = {{106, 1, 0, 1}, {105, 1, 0, 0}, {106, 0, 0, 0}, {106, 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.noControls << " " << c.skip);
    IC_State = c.state;
    IC_NoControls = c.noControls;
    IC_SkipFrames = c.skip;
    uint8_t shared[kSharedStateBytes];
    EXPECT_EQ(IC_GetSharedState(shared), c.delivered);
    EXPECT_EQ(IC_SharedStateView() != nullptr, c.delivered == 1);
  }
  IC_State = 0;
}

// ---------------------------------------------------------------------------------------------
// The shared-state exchange and the host interface's link paths
// ---------------------------------------------------------------------------------------------

namespace {

// The last value the host saw for key event `id` since record index `from`, or -1.
int64_t LastKeyValue(const Bench& bench, int32_t id, size_t from) {
  // The caller notes the record's length before acting and passes it as `from`, which leaves
  // earlier events out. The value is read as signed, since brake values can be negative; -1 stands
  // for no event, so a test must not expect a real value of -1.
  const auto& sent = bench.host().KeyEventsSent();
  int64_t value = -1;
  for (size_t i = from; i < sent.size(); ++i) {
    if (sent[i].id == id) value = static_cast<int32_t>(sent[i].value);
  }
  return value;
}

// A follower that has received `frame` from the leader; the hydraulics' own control sources.
std::unique_ptr<Bench> FollowerWith(const LinkFrame& frame) {
  auto bench = Bench::Powered();
  bench->runFrames(2);
  // The bench runs its frames before the link state is set, so they pass as in an unlinked
  // aircraft. The state is global, and each test using this helper sets it back to 0 at its end.
  IC_State = IC_STATE_EXCHANGING;
  IC_NoControls = 1;
  const Bytes bytes = Encode(frame);
  IC_ReceiveFrame(bytes.data());
  return bench;
}

}  // namespace

TEST(LinkSharedState, TheFollowersHostAnswersSharedTokensAndAirDataWordsFromTheLeader) {
  LinkFrame frame = LeaderFrame();
  // This ground speed word is positive when read as signed. The leader frame's own 0xCAFEF00D has
  // its top bit set and would be held at 0, so it could not be compared here.
  frame.sharedState = HostShared(0.0, 0x1234, 0x00CAF00D);
  SetShared(frame.sharedState, 61, 251.5);
  auto bench = FollowerWith(frame);
  // The follower's own host is given a different speed, so 251.5 can only have come from the
  // leader.
  bench->aircraft().ias(140.0);
  HostVarRecord* speed = FS_HostVar(61);
  FS_RefreshVar(speed);
  EXPECT_EQ(speed->value, 251.5);
  EXPECT_EQ(IC_SharedStateUsed, 1);
  HostVarRecord* tick = FS_HostVar(1);  // not carried: the own host's
  bench->aircraft().hostTick(77.0);
  FS_RefreshVar(tick);
  EXPECT_EQ(tick->value, 77.0);
  uint16_t tas = 0;
  uint32_t groundSpeed = 0;
  uint32_t result = 0;
  // Both words are there as soon as the call returns, with no FSUIPC_Process, because they are
  // copied from the shared block instead of being queued for the host.
  EXPECT_EQ(FS_ReadOffset(0x02B8, 2, &tas, &result), 1);
  EXPECT_EQ(FS_ReadOffset(0x02B4, 4, &groundSpeed, &result), 1);
  EXPECT_EQ(tas, 0x1234);
  EXPECT_EQ(groundSpeed, 0x00CAF00Du);
  // The leader's own host answers itself.
  IC_NoControls = 0;
  FS_RefreshVar(speed);
  EXPECT_NEAR(speed->value, 140.0, 0.5);
  IC_State = 0;
}

TEST(LinkSharedState, TheFollowerFliesTheLeadersSurfacesAndPosition) {
  LinkFrame frame = LeaderFrame();
  auto bench = FollowerWith(frame);
  // The first three control words are elevator, aileron and rudder, in the same order as the
  // hydraulics' axes. They arrive with the frame itself, before any exchange step.
  for (int a = 0; a < 3; ++a) EXPECT_EQ(HYDR_AxisInput[static_cast<size_t>(a)], frame.controlWords[static_cast<size_t>(a)]) << a;
  FS_RefreshVar(FS_HostVar(61));  // a shared token read: the position may be taken
  IC_ExchangeSharedState();
  std::array<uint8_t, kPositionBlockBytes> position{};
  bench->host().PeekOffset(0x0560, position.data(), kPositionBlockBytes);
  EXPECT_EQ(position, frame.position);
  int16_t trim = 0;
  bench->host().PeekOffset(0x0BC0, &trim, 2);
  EXPECT_EQ(trim, -300);
  // The last entry of the record holds the writes of one process call. Finding all five offsets in
  // it shows that surfaces, trim and position reach the host together.
  const auto& batch = bench->host().FsuipcWrites().back();
  std::vector<uint32_t> offsets;
  for (const auto& write : batch) offsets.push_back(write.offset);
  for (uint32_t offset : {0x0BB2u, 0x0BB6u, 0x0BBAu, 0x0BC0u, 0x0560u}) {
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), offset), offsets.end()) << std::hex << offset;
  }
  IC_State = 0;
}

TEST(LinkSharedState, TheFollowersParkingBrakeBrakesAndThrottleFollowTheLeadersByKeyEvents) {
  struct Case {
    const char* what;
    bool ownParking;
    double peerParking;
    double ownLeft;
    int64_t parkingKey;  // -1: not sent
    int64_t leftKey;
    int64_t rightKey;
  };
  // The parking brake comes first: while either side has it set, no pedal events go out, although
  // the left pedals differ. A pedal value of 0 to 16384 is spread over the key event's range by
  // doubling and subtracting 16384, so 8193 gives 2 and 4096 gives -8192. In the last case the
  // right pedals still differ, 0 against 4096, yet nothing is sent: the left pedal decides for
  // both.
  const Case cases[] = {
      {"peer released, own set", true, 0.0, 0.0, 0, -1, -1},
      {"peer set, own released", false, 32767.0, 0.0, 32767, -1, -1},
      {"both set", true, 32767.0, 0.0, -1, -1, -1},
      {"both released, pedals differ", false, 0.0, 0.0, -1, 8193 * 2 - 16384, 4096 * 2 - 16384},
      {"both released, pedals agree", false, 0.0, 8193.0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkFrame frame = LeaderFrame();
    SetShared(frame.sharedState, 323, c.peerParking);
    SetShared(frame.sharedState, 320, 8193.0);
    SetShared(frame.sharedState, 321, 4096.0);
    frame.controlWords[IC_CW_THROTTLE] = 9000;
    auto bench = FollowerWith(frame);
    bench->aircraft().parkingBrake(c.ownParking).brakePedals(c.ownLeft, 0.0).throttleLevers(3000.0, 3000.0);
    const size_t from = bench->host().KeyEventsSent().size();
    IC_ExchangeSharedState();
    EXPECT_EQ(LastKeyValue(*bench, 65752, from), c.parkingKey);
    EXPECT_EQ(LastKeyValue(*bench, 66387, from), c.leftKey);
    EXPECT_EQ(LastKeyValue(*bench, 66388, from), c.rightKey);
    EXPECT_EQ(LastKeyValue(*bench, 65697, from), 9000);
    // Once the throttle is where the leader's is, it is not sent again.
    const size_t again = bench->host().KeyEventsSent().size();
    IC_ExchangeSharedState();
    EXPECT_EQ(LastKeyValue(*bench, 65697, again), -1);
    IC_State = 0;
  }
}

TEST(LinkSharedState, TheLeaderStoresItsHostValuesAndAirDataWordsForTheNextFrame) {
  auto bench = Bench::Powered();
  bench->aircraft().ias(180.0).tas(200.0).throttleLevers(5000.0, 5000.0).pilotAxes(-2000.0, 300.0, 0.0);
  bench->runFrames(3);
  IC_State = IC_STATE_EXCHANGING;
  // As the leader, this copies the seat's own host values into the shared block. It must come
  // before IC_BuildFrame, which sends the block as it then stands.
  IC_ExchangeSharedState();
  Bytes bytes(kLinkFrameBytes);
  IC_BuildFrame(bytes.data());
  const LinkFrame frame = Decode(bytes);
  double speed = 0.0;
  std::memcpy(&speed, frame.sharedState.data() + 3 * 8, 8);  // token 61, fourth in the block
  EXPECT_EQ(speed, FS_HostVar(61)->value);
  EXPECT_NEAR(speed, 180.0, 0.5);
  uint16_t tas = 0;
  std::memcpy(&tas, frame.sharedState.data() + kSharedStateOffset02B8, 2);
  // The word at 0x02B8 carries the true airspeed in knots times 128, so 200 knots are 25600.
  EXPECT_EQ(tas, 200 * 128);
  // The hydraulics' words go with it: the pilot's axes and the throttle lever.
  EXPECT_EQ(frame.controlWords[IC_CW_ELEVATOR], -2000);
  EXPECT_EQ(frame.controlWords[IC_CW_AILERON], 300);
  EXPECT_EQ(frame.controlWords[IC_CW_THROTTLE], 5000);
  IC_State = 0;
}

TEST(LinkSharedState, APartnersValuesBeyondWhatItsHostCanGiveAreHeldWithinBeforeAnyModuleReadsThem) {
  struct Case {
    int32_t token;
    double sent;
    double held;
  };
  const Case kCases[] = {
      {631, 1.0e12, 3000.0},       // TGT far past any engine, degrees Rankine
      {138, -1.0e6, 0.0},          // a fuel flow below nothing
      {60, 7.0, 1.0},              // on the ground: 0 or 1
      {8, 0.0, 1.0},               // the day of the year counts from 1
      {128, -40000.0, -16384.0},   // a thrust lever past full reverse
      {71, 2.0e7, 10001750.0},     // a latitude past the pole
      {348, 1.0, 800.0 * 16.0},    // a baro setting of nothing
      {5, 59.0, 59.0},             // the ends of a range pass as they are
      {350, -100.0 / 256.0, -100.0 / 256.0},
      {81, 359.5, 359.5},
  };
  auto bench = Bench::ColdAndDark();
  LinkFrame frame = LeaderFrame();
  frame.sharedState = HostShared(0.5, 0x1234, 0x80000000u);  // a ground speed word below 0
  for (const Case& c : kCases) SetShared(frame.sharedState, c.token, c.sent);
  LinkFrame checked = frame;
  EXPECT_EQ(IC_CheckFrame(checked), static_cast<uint32_t>(IC_FAULT_SHARED_RANGE));

  LinkedSeat seat(true);
  seat.receive(frame);
  // The same frame a second time must change nothing in the stored values and add no line to the
  // log, which is counted at the end.
  seat.receive(frame);
  for (const Case& c : kCases) EXPECT_EQ(SharedValue(IC_SharedState.data(), c.token), c.held) << c.token;
  // The modules read them through the host interface.
  HostVarRecord* tgt = FS_HostVar(631);
  FS_RefreshVar(tgt);
  EXPECT_EQ(tgt->value, 3000.0);
  uint32_t groundSpeed = 1;
  uint32_t result = 0;
  FS_ReadOffset(0x02B4, 4, &groundSpeed, &result);
  // Read as signed, 0x80000000 is below 0, so the word is held at 0. The variable started at 1 to
  // show that the read really wrote it.
  EXPECT_EQ(groundSpeed, 0u);
  int logged = 0;
  for (const std::string& line : bench->logLines()) logged += line.find("beyond what its host can give") != std::string::npos;
  EXPECT_EQ(logged, 1);
}

TEST(LinkSharedState, AFollowersEnginesAndEnginePageTakeAPartnersAbsurdEngineValues) {
  LinkFrame frame = LeaderFrame();
  frame.sharedState = HostShared(0.5, 0x1234, 0x00CAF00D);
  for (int32_t flow : {138, 173}) SetShared(frame.sharedState, flow, 1000.0);
  for (int32_t tgt : {631, 650}) SetShared(frame.sharedState, tgt, 1.0e12);
  auto bench = FollowerWith(frame);
  // One received frame serves all sixty: the shared block stays in use until another replaces it,
  // so the engines see the held values throughout.
  bench->runFrames(60);
  // Past the engine's red line, held at the top of what a host gives.
  EXPECT_EQ(ENG_Tgt[0].alertState, ENG_ALERT_RED);
  // The partner's 1e12 is held at 3000 degrees Rankine, about 1393 degrees Celsius. That is high
  // enough for the red alert and still below this bound.
  EXPECT_LT(ENG_Tgt[0].value, 2000);
  IC_State = 0;
}
