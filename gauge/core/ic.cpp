/*
 * The panel interconnection: what two linked seats exchange.
 *
 * The connection (ic_link.cpp) sends and receives one fixed-size frame per exchange step and
 * calls three routines here: IC_BuildFrame for the frame to send, IC_ReceiveFrame for every whole
 * frame received, IC_FeedReceivedItems once per step after receiving. A frame, little-endian and
 * packed, the same both ways:
 *
 *     0  take-controls flag            525  pointer flag
 *     1  32 commands {number, index}   526  pointer x, y (float32, fractions of the screen)
 *   257  command count                 534  EFIS bytes: range, ND mode, APP/VOR, WXR brightness,
 *   258  32 key events {id, value}          upper and lower display brightness
 *   514  key-event count               540  unused
 *   515  elevator, aileron, rudder,    541  position block (FSUIPC 0x0560, 36 bytes)
 *        throttle, trim (int16 each)   577  shared state (486 bytes)
 *
 * What one seat's crew does (XML commands through IC_QueueCommand, host key events through the key
 * filter) is queued and leaves 32 of each kind per frame; the other seat runs one received
 * command and one key event per step. Key events that belong to one seat (its lights, its radios,
 * its view) never leave it. A key event run from the peer comes back through the key-event hook:
 * the filter recognises it as the echo and drops it.
 *
 * The seat with the controls (the leader) sends its axis inputs, throttle, trim, position and, in
 * the shared state, 60 host values and two air-data words; the follower applies them, and its
 * host interface answers those tokens from the shared state (fs.cpp). Each frame from the peer is
 * checked before use: a block with a value out of range is refused and the previous one kept,
 * and a shared value beyond what its host can give (kSharedTokenRanges in ic.h) is held at the
 * nearer end of its range; each kind is logged once until a good frame comes again. Control
 * passes when the follower asks (IC_RequestControls): its next frame carries the take-controls
 * flag. Every link starts afresh (IC_OpenLink): empty queues, no request, the server leading.
 */
#include "core/ic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log.h"
#include "platform/fsuipc/fsuipc.h"

int32_t IC_NoControls = 0;
int32_t IC_SharedStateUsed = 0;
int32_t IC_LinkUp = 0;
int32_t IC_SkipFrames = 0;
int32_t IC_TrainingMode = 0;
int32_t IC_Isolate = 0;
int32_t IC_TakeControlsRequest = 0;
int32_t IC_PeerPointing = 0;
int32_t IC_OwnPointing = 0;
int32_t IC_FrameReceived = 0;
int32_t IC_LastKeyEvent = 0;
int32_t IC_LastMouseCmd = 0;
int32_t IC_PeerThrottle = 0;
std::array<uint8_t, kSharedStateBytes> IC_SharedState{};
std::array<uint8_t, kPositionBlockBytes> IC_PeerPosition{};

std::array<LinkQueueEntry, kLinkSendQueueEntries> IC_SendMouseBuf{};
std::array<LinkQueueEntry, kLinkSendQueueEntries> IC_SendEventBuf{};
int32_t IC_SendMouseBufCnt = 0;
int32_t IC_SendEventBufCnt = 0;
std::array<LinkQueueEntry, kLinkReceiveQueueEntries> IC_RecMouseBuf{};
std::array<LinkQueueEntry, kLinkReceiveQueueEntries> IC_RecEventBuf{};
int32_t IC_RecMouseBufCnt = 0;
int32_t IC_RecEventBufCnt = 0;

namespace {

// Frame offsets.
constexpr int kOffTakeControls = 0;
constexpr int kOffCommands = 1;
constexpr int kOffCommandCount = 257;
constexpr int kOffKeyEvents = 258;
constexpr int kOffKeyEventCount = 514;
constexpr int kOffControlWords = 515;
constexpr int kOffPointerFlag = 525;
constexpr int kOffPointerX = 526;
constexpr int kOffPointerY = 530;
constexpr int kOffEfis = 534;
constexpr int kOffPosition = 541;
constexpr int kOffSharedState = 577;
static_assert(kOffSharedState + kSharedStateBytes == kLinkFrameBytes);
static_assert(kOffCommands + kLinkFrameEntries * 8 == kOffCommandCount);
static_assert(kOffKeyEvents + kLinkFrameEntries * 8 == kOffKeyEventCount);

// Ranges of the values a peer may send.
constexpr int32_t kCommandNumberLast = 511;
constexpr int32_t kMouseIndexLast = 6;
constexpr int8_t kEfisRangeIndexLast = 6;
constexpr int8_t kEfisNdModeLast = 3;
constexpr int8_t kEfisWxrBrightnessLast = 125;
// A latitude unit is 10001750 m / 2^32 (90 degrees is 10001750 * 2^32); an altitude unit m / 2^32.
constexpr double kLatitudeUnitsAtPole = 10001750.0 * 4294967296.0;
constexpr double kAltitudeUnitsPerMetre = 4294967296.0;
constexpr double kAltitudeLowestM = -1000.0;
constexpr double kAltitudeHighestM = 30000.0;

// Key events that stay on the seat where they happen: first and last id of each range.
struct KeyRange {
  int32_t first;
  int32_t last;
};
constexpr KeyRange kKeptToSeat[] = {
    {65548, 65549}, {65551, 65553}, {65560, 65560}, {65564, 65564}, {65567, 65567}, {65574, 65574},
    {65576, 65576}, {65588, 65588}, {65596, 65596}, {65598, 65598}, {65600, 65600}, {65602, 65602},
    {65604, 65604}, {65606, 65609}, {65611, 65613}, {65615, 65617}, {65619, 65619}, {65636, 65639},
    {65655, 65656}, {65670, 65697}, {65701, 65702}, {65706, 65721}, {65734, 65735}, {65747, 65747},
    {65749, 65750}, {65752, 65752}, {65754, 65755}, {65762, 65766}, {65820, 65831}, {65847, 65848},
    {65851, 65851}, {65854, 65857}, {65873, 65875}, {65962, 65982}, {66031, 66031}, {66047, 66047},
    {66059, 66059}, {66067, 66067}, {66074, 66074}, {66079, 66080}, {66118, 66121}, {66137, 66145},
    {66147, 66147}, {66172, 66187}, {66206, 66208}, {66225, 66233}, {66239, 66241}, {66274, 66275},
    {66300, 66301}, {66310, 66310}, {66371, 66372}, {66376, 66379}, {66382, 66382}, {66385, 66388},
    {66413, 66417}, {66434, 66444}, {66464, 66464}, {66466, 66466}, {66478, 66478}, {66500, 66501},
    {66513, 66515}, {66523, 66530}, {66560, 66560}, {66586, 66586}, {66597, 66599}, {66634, 66648}};
// Kept on the seat in NORMAL mode, sent in TRAINING mode (the instructor's seat drives them).
constexpr KeyRange kKeptUnlessTraining[] = {{65748, 65748}, {65876, 65876}, {65906, 65914}, {66506, 66508}};

// The follower's key events and FSUIPC offsets.
constexpr int32_t kKeyParkingBrake = 65752;
constexpr int32_t kKeyLeftBrake = 66387;
constexpr int32_t kKeyRightBrake = 66388;
constexpr int32_t kKeyThrottle = 65697;
constexpr uint32_t kParkingBrakeSet = 32767;
constexpr std::array<uint32_t, 3> kOffsetSurfaces = {0x0BB2, 0x0BB6, 0x0BBA};
constexpr uint32_t kOffsetElevatorTrim = 0x0BC0;
constexpr int32_t kTokenParkingBrake = 323;
constexpr int32_t kTokenLeftBrake = 320;
constexpr int32_t kTokenRightBrake = 321;
constexpr int32_t kTokenThrottle = 128;

// The control sources the hydraulics handed over, and the targets the MASTER start installed.
uint8_t* gPositionSource = nullptr;
std::array<int16_t*, IC_CW_COUNT> gControlSources{};
IcLinkTargets gTargets{};
IcHostServices gHost{};

// The fault kinds already logged; a kind is logged again after a frame without it.
uint32_t gLoggedFaults = 0;

// Little-endian field access.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
int64_t GetS64(const uint8_t* p) {
  return static_cast<int64_t>(static_cast<uint64_t>(Get32(p)) | static_cast<uint64_t>(Get32(p + 4)) << 32);
}
double GetDouble(const uint8_t* p) {
  const uint64_t bits = static_cast<uint64_t>(Get32(p)) | static_cast<uint64_t>(Get32(p + 4)) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
void PutDouble(uint8_t* p, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Put32(p, static_cast<uint32_t>(bits));
  Put32(p + 4, static_cast<uint32_t>(bits >> 32));
}
void PutFloat(uint8_t* p, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Put32(p, bits);
}
float GetFloat(const uint8_t* p) {
  const uint32_t bits = Get32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void PutEntries(uint8_t* p, const std::array<LinkQueueEntry, kLinkFrameEntries>& entries) {
  for (const LinkQueueEntry& entry : entries) {
    Put32(p, static_cast<uint32_t>(entry.id));
    Put32(p + 4, static_cast<uint32_t>(entry.value));
    p += 8;
  }
}
void GetEntries(const uint8_t* p, std::array<LinkQueueEntry, kLinkFrameEntries>& entries) {
  for (LinkQueueEntry& entry : entries) {
    entry = {static_cast<int32_t>(Get32(p)), static_cast<int32_t>(Get32(p + 4))};
    p += 8;
  }
}

// One byte per key event from the first kept one to the last: which of the two lists holds it.
constexpr int32_t kKeptFirst = 65548;
constexpr int32_t kKeptLast = 66648;
constexpr uint8_t kKeptAlways = 1;
constexpr uint8_t kKeptInNormalMode = 2;
constexpr std::array<uint8_t, kKeptLast - kKeptFirst + 1> MakeKeptTable() {
  std::array<uint8_t, kKeptLast - kKeptFirst + 1> table{};
  for (const KeyRange& range : kKeptToSeat) {
    for (int32_t id = range.first; id <= range.last; ++id) table[static_cast<size_t>(id - kKeptFirst)] |= kKeptAlways;
  }
  for (const KeyRange& range : kKeptUnlessTraining) {
    for (int32_t id = range.first; id <= range.last; ++id) table[static_cast<size_t>(id - kKeptFirst)] |= kKeptInNormalMode;
  }
  return table;
}
constexpr auto kKeptTable = MakeKeptTable();

// Clamps a count to the entries a frame holds; true when it had to.
bool ClampCount(uint8_t& count) {
  if (count <= kLinkFrameEntries) return false;
  count = kLinkFrameEntries;
  return true;
}

// Drops (zeroes) the entries within `count` that `valid` refuses; true when one was dropped.
template <typename Valid>
bool DropInvalid(std::array<LinkQueueEntry, kLinkFrameEntries>& entries, int count, Valid valid) {
  bool dropped = false;
  for (int i = 0; i < count; ++i) {
    LinkQueueEntry& entry = entries[static_cast<size_t>(i)];
    if (entry.id == 0 || valid(entry)) continue;
    entry = {0, 0};
    dropped = true;
  }
  return dropped;
}

bool PositionPlausible(const std::array<uint8_t, kPositionBlockBytes>& block) {
  const double latitude = static_cast<double>(GetS64(block.data()));
  const double altitudeM = static_cast<double>(GetS64(block.data() + 16)) / kAltitudeUnitsPerMetre;
  return std::fabs(latitude) <= kLatitudeUnitsAtPole && altitudeM >= kAltitudeLowestM && altitudeM <= kAltitudeHighestM;
}

bool SharedStateFinite(const std::array<uint8_t, kSharedStateBytes>& block) {
  for (int i = 0; i < kSharedStateTokenCount; ++i) {
    if (!std::isfinite(GetDouble(block.data() + i * 8))) return false;
  }
  return true;
}

// Brings every value of a finite shared state within what its host can give
// (kSharedTokenRanges, and the ground-speed word); true when one had to be.
bool HoldSharedStateInRange(std::array<uint8_t, kSharedStateBytes>& block) {
  bool held = false;
  for (int i = 0; i < kSharedStateTokenCount; ++i) {
    const SharedTokenRange& range = kSharedTokenRanges[static_cast<size_t>(i)];
    const double value = GetDouble(block.data() + i * 8);
    const double within = std::clamp(value, range.lowest, range.highest);
    if (within == value) continue;
    PutDouble(block.data() + i * 8, within);
    held = true;
  }
  const int32_t groundSpeed = static_cast<int32_t>(Get32(block.data() + kSharedStateOffset02B4));
  const int32_t groundSpeedWithin = std::clamp(groundSpeed, 0, kSharedGroundSpeedRawHighest);
  if (groundSpeedWithin != groundSpeed) {
    Put32(block.data() + kSharedStateOffset02B4, static_cast<uint32_t>(groundSpeedWithin));
    held = true;
  }
  return held;
}

// Logs each fault kind of a received frame once, until a frame comes without it.
void LogFaults(uint32_t faults) {
  static constexpr struct {
    uint32_t bit;
    const char* text;
  } kTexts[] = {{IC_FAULT_COUNTS, "a queue count above 32, clamped"},
                {IC_FAULT_COMMANDS, "a command out of range, dropped"},
                {IC_FAULT_KEY_EVENTS, "a key event out of range or kept on its seat, dropped"},
                {IC_FAULT_CONTROL_WORDS, "control words out of range, previous kept"},
                {IC_FAULT_POINTER, "a pointer flag or position out of range, ignored"},
                {IC_FAULT_EFIS, "EFIS panel bytes out of range, previous kept"},
                {IC_FAULT_POSITION, "an implausible position, previous kept"},
                {IC_FAULT_SHARED_STATE, "a shared value not finite, previous kept"},
                {IC_FAULT_SHARED_RANGE, "a shared value beyond what its host can give, held within"}};
  for (const auto& kind : kTexts) {
    if ((faults & kind.bit) != 0 && (gLoggedFaults & kind.bit) == 0) LOG_Printf("link frame refused: %s", kind.text);
  }
  gLoggedFaults = faults;
}

// Appends a received frame's entries to a receive queue; those that do not fit are dropped.
void AppendReceived(std::array<LinkQueueEntry, kLinkReceiveQueueEntries>& queue, int32_t& count,
                    const std::array<LinkQueueEntry, kLinkFrameEntries>& entries, int entryCount) {
  for (int i = 0; i < entryCount && count < kLinkReceiveQueueEntries; ++i) {
    const LinkQueueEntry& entry = entries[static_cast<size_t>(i)];
    if (entry.id != 0) queue[static_cast<size_t>(count++)] = entry;
  }
}

// Takes up to a frame's worth of entries from the front of a send queue.
uint8_t TakeForFrame(std::array<LinkQueueEntry, kLinkSendQueueEntries>& queue, int32_t& count,
                     std::array<LinkQueueEntry, kLinkFrameEntries>& entries) {
  const int taken = std::min<int>(count, kLinkFrameEntries);
  std::copy_n(queue.begin(), taken, entries.begin());
  std::copy(queue.begin() + taken, queue.begin() + count, queue.begin());
  count -= taken;
  return static_cast<uint8_t>(taken);
}

// Removes the front entry of a receive queue.
void PopFront(std::array<LinkQueueEntry, kLinkReceiveQueueEntries>& queue, int32_t& count) {
  std::copy(queue.begin() + 1, queue.begin() + count, queue.begin());
  --count;
}

// Appends to a send queue while the link exchanges and this seat is not isolated; the new count,
// 0 when refused or full.
int32_t QueueForPeer(std::array<LinkQueueEntry, kLinkSendQueueEntries>& queue, int32_t& count, int32_t id,
                     int32_t value) {
  if (IC_GetState() < IC_STATE_EXCHANGING || IC_Isolate != 0 || count >= kLinkSendQueueEntries) return 0;
  queue[static_cast<size_t>(count++)] = {id, value};
  return count;
}

// Applies the parts of a checked frame that `faults` does not refuse.
void ApplyReceivedFrame(const LinkFrame& frame, uint32_t faults) {
  if (IC_NoControls != 0) {
    if ((faults & IC_FAULT_CONTROL_WORDS) == 0) {
      for (int w = 0; w < IC_CW_COUNT; ++w) {
        if (gControlSources[static_cast<size_t>(w)] != nullptr) {
          *gControlSources[static_cast<size_t>(w)] = frame.controlWords[static_cast<size_t>(w)];
        }
      }
      IC_PeerThrottle = frame.controlWords[IC_CW_THROTTLE];
    }
    if ((faults & IC_FAULT_POSITION) == 0) IC_PeerPosition = frame.position;
    if ((faults & IC_FAULT_SHARED_STATE) == 0) IC_SharedState = frame.sharedState;
    IC_FrameReceived = 1;
    if (IC_SkipFrames > 0) --IC_SkipFrames;
  } else if (frame.takeControls == 1) {
    IC_NoControls = 1;
    LOG_Write("IC: the partner has taken the controls");
  }
  IC_PeerPointing = IC_OwnPointing == 0 && (faults & IC_FAULT_POINTER) == 0 ? frame.pointerFlag : 0;
  if ((faults & IC_FAULT_EFIS) == 0 && gTargets.writePeerEfis != nullptr) gTargets.writePeerEfis(frame.efis);
}

// The value of shared token `index` in a shared state.
double SharedValue(const uint8_t* block, int index) { return GetDouble(block + index * 8); }

constexpr int SharedIndexOf(int32_t token) {
  for (int i = 0; i < kSharedStateTokenCount; ++i) {
    if (kSharedStateTokens[static_cast<size_t>(i)] == token) return i;
  }
  return -1;
}

// The own host's current value of a token, past the shared state (0 without a host interface).
double OwnHostValue(int32_t token) { return gHost.ownHostValue != nullptr ? gHost.ownHostValue(token) : 0.0; }

void SendOwnKey(int32_t eventId, uint32_t value) {
  if (gHost.sendOwnKeyEvent != nullptr) gHost.sendOwnKeyEvent(eventId, value);
}

// The leader's half: the host values as their modules last refreshed them, for the next frame.
void StoreOwnSharedState() {
  std::array<double, kSharedStateTokenCount> values{};
  if (gHost.sharedTokenValues != nullptr) gHost.sharedTokenValues(values);
  std::array<uint8_t, kSharedStateBytes> block{};
  for (int i = 0; i < kSharedStateTokenCount; ++i) PutDouble(block.data() + i * 8, values[static_cast<size_t>(i)]);
  uint16_t offset02B8 = 0;
  uint32_t offset02B4 = 0;
  if (gTargets.readAirDataWords != nullptr) gTargets.readAirDataWords(offset02B8, offset02B4);
  Put16(block.data() + kSharedStateOffset02B8, offset02B8);
  Put32(block.data() + kSharedStateOffset02B4, offset02B4);
  IC_StoreSharedState(block.data());
}

// A brake value of the shared state as the host's brake key takes it.
uint32_t BrakeKeyValue(double brake) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(brake * 2.0 - 16384.0))); }

// The follower's half: fly the leader's surfaces, sit where the leader is and follow its parking
// brake, brakes and throttle.
void FollowLeader() {
  uint32_t result = 0;
  if (gTargets.readSurfaceOutputs != nullptr) {
    std::array<int16_t, 3> outputs{};
    gTargets.readSurfaceOutputs(outputs);
    for (size_t a = 0; a < outputs.size(); ++a) FSUIPC_Write(kOffsetSurfaces[a], sizeof(int16_t), &outputs[a], &result);
  }
  const int16_t trim = gControlSources[IC_CW_ELEVATOR_TRIM] != nullptr ? *gControlSources[IC_CW_ELEVATOR_TRIM] : int16_t{0};
  FSUIPC_Write(kOffsetElevatorTrim, sizeof trim, &trim, &result);

  std::array<uint8_t, kPositionBlockBytes> scratch{};
  uint8_t* position = gPositionSource != nullptr ? gPositionSource : scratch.data();
  if (IC_GetPositionBlock(position) != 0 && IC_SharedStateUsed != 0) {
    FSUIPC_Write(kPositionBlockOffset, kPositionBlockBytes, position, &result);
  }
  if (gTargets.resetControllers != nullptr) gTargets.resetControllers();

  const uint8_t* shared = IC_SharedStateView();
  if (shared != nullptr) {
    const double peerParking = SharedValue(shared, SharedIndexOf(kTokenParkingBrake));
    const double ownParking = OwnHostValue(kTokenParkingBrake);
    if (peerParking == 0.0 && ownParking != 0.0) {
      SendOwnKey(kKeyParkingBrake, 0);
    } else if (peerParking != 0.0 && ownParking == 0.0) {
      SendOwnKey(kKeyParkingBrake, kParkingBrakeSet);
    } else if (peerParking == 0.0 && ownParking == 0.0) {
      const double peerLeft = SharedValue(shared, SharedIndexOf(kTokenLeftBrake));
      if (peerLeft != OwnHostValue(kTokenLeftBrake)) {
        SendOwnKey(kKeyLeftBrake, BrakeKeyValue(peerLeft));
        SendOwnKey(kKeyRightBrake, BrakeKeyValue(SharedValue(shared, SharedIndexOf(kTokenRightBrake))));
      }
    }
  }
  if (static_cast<double>(IC_GetPeerThrottle()) != OwnHostValue(kTokenThrottle)) {
    SendOwnKey(kKeyThrottle, static_cast<uint32_t>(IC_GetPeerThrottle()));
  }
  FSUIPC_Process(&result);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void IC_EncodeFrame(const LinkFrame& frame, uint8_t* bytes) {
  std::fill_n(bytes, kLinkFrameBytes, uint8_t{0});
  bytes[kOffTakeControls] = frame.takeControls;
  PutEntries(bytes + kOffCommands, frame.commands);
  bytes[kOffCommandCount] = frame.commandCount;
  PutEntries(bytes + kOffKeyEvents, frame.keyEvents);
  bytes[kOffKeyEventCount] = frame.keyEventCount;
  for (int w = 0; w < IC_CW_COUNT; ++w) {
    Put16(bytes + kOffControlWords + 2 * w, static_cast<uint16_t>(frame.controlWords[static_cast<size_t>(w)]));
  }
  bytes[kOffPointerFlag] = frame.pointerFlag;
  PutFloat(bytes + kOffPointerX, frame.pointerX);
  PutFloat(bytes + kOffPointerY, frame.pointerY);
  const LinkEfisBytes& efis = frame.efis;
  const uint8_t efisBytes[6] = {static_cast<uint8_t>(efis.rangeIndex),    static_cast<uint8_t>(efis.ndMode),
                                static_cast<uint8_t>(efis.appVorSelect),  static_cast<uint8_t>(efis.wxrBrightness),
                                efis.brightnessUpper, efis.brightnessLower};
  std::copy_n(efisBytes, 6, bytes + kOffEfis);
  std::copy(frame.position.begin(), frame.position.end(), bytes + kOffPosition);
  std::copy(frame.sharedState.begin(), frame.sharedState.end(), bytes + kOffSharedState);
}

void IC_DecodeFrame(const uint8_t* bytes, LinkFrame& frame) {
  frame.takeControls = bytes[kOffTakeControls];
  GetEntries(bytes + kOffCommands, frame.commands);
  frame.commandCount = bytes[kOffCommandCount];
  GetEntries(bytes + kOffKeyEvents, frame.keyEvents);
  frame.keyEventCount = bytes[kOffKeyEventCount];
  for (int w = 0; w < IC_CW_COUNT; ++w) {
    frame.controlWords[static_cast<size_t>(w)] = static_cast<int16_t>(Get16(bytes + kOffControlWords + 2 * w));
  }
  frame.pointerFlag = bytes[kOffPointerFlag];
  frame.pointerX = GetFloat(bytes + kOffPointerX);
  frame.pointerY = GetFloat(bytes + kOffPointerY);
  const uint8_t* efis = bytes + kOffEfis;
  frame.efis = {static_cast<int8_t>(efis[0]), static_cast<int8_t>(efis[1]), static_cast<int8_t>(efis[2]),
                static_cast<int8_t>(efis[3]), efis[4], efis[5]};
  std::copy_n(bytes + kOffPosition, kPositionBlockBytes, frame.position.begin());
  std::copy_n(bytes + kOffSharedState, kSharedStateBytes, frame.sharedState.begin());
}

uint32_t IC_CheckFrame(LinkFrame& frame) {
  uint32_t faults = 0;
  const bool commandsClamped = ClampCount(frame.commandCount);
  const bool keyEventsClamped = ClampCount(frame.keyEventCount);
  if (commandsClamped || keyEventsClamped) faults |= IC_FAULT_COUNTS;
  if (DropInvalid(frame.commands, frame.commandCount, [](const LinkQueueEntry& entry) {
        return entry.id > 0 && entry.id <= kCommandNumberLast && entry.value >= 0 && entry.value <= kMouseIndexLast;
      })) {
    faults |= IC_FAULT_COMMANDS;
  }
  if (DropInvalid(frame.keyEvents, frame.keyEventCount, [](const LinkQueueEntry& entry) {
        return entry.id >= kLinkKeyEventFirst && entry.id <= kLinkKeyEventLast && !IC_IsKeptToSeat(entry.id);
      })) {
    faults |= IC_FAULT_KEY_EVENTS;
  }
  if (std::any_of(frame.controlWords.begin(), frame.controlWords.end(),
                  [](int16_t word) { return word < -kLinkControlWordLimit || word > kLinkControlWordLimit; })) {
    faults |= IC_FAULT_CONTROL_WORDS;
  }
  auto fraction = [](float value) { return std::isfinite(value) && value >= 0.0f && value <= 1.0f; };
  if (frame.pointerFlag > 1 || (frame.pointerFlag == 1 && !(fraction(frame.pointerX) && fraction(frame.pointerY)))) {
    faults |= IC_FAULT_POINTER;
  }
  const LinkEfisBytes& efis = frame.efis;
  if (efis.rangeIndex < 0 || efis.rangeIndex > kEfisRangeIndexLast || efis.ndMode < 0 || efis.ndMode > kEfisNdModeLast ||
      efis.appVorSelect < 0 || efis.appVorSelect > 1 || efis.wxrBrightness < 0 ||
      efis.wxrBrightness > kEfisWxrBrightnessLast) {
    faults |= IC_FAULT_EFIS;
  }
  if (!PositionPlausible(frame.position)) faults |= IC_FAULT_POSITION;
  if (!SharedStateFinite(frame.sharedState)) {
    faults |= IC_FAULT_SHARED_STATE;
  } else if (HoldSharedStateInRange(frame.sharedState)) {
    faults |= IC_FAULT_SHARED_RANGE;
  }
  return faults;
}

// ---------------------------------------------------------------------------------------------
// Queues and the key filter
// ---------------------------------------------------------------------------------------------

bool IC_IsKeptToSeat(int32_t eventId) {
  if (eventId < kKeptFirst || eventId > kKeptLast) return false;
  const uint8_t kept = kKeptTable[static_cast<size_t>(eventId - kKeptFirst)];
  return (kept & kKeptAlways) != 0 || (IC_TrainingMode == 0 && (kept & kKeptInNormalMode) != 0);
}

void IC_QueueCommand(int32_t number, int32_t mouseIndex) {
  QueueForPeer(IC_SendMouseBuf, IC_SendMouseBufCnt, number, mouseIndex);
}

int32_t IC_QueueKeyEvent(int32_t eventId, int32_t value) {
  return QueueForPeer(IC_SendEventBuf, IC_SendEventBufCnt, eventId, value);
}

void IC_FilterKeyEvent(int32_t eventId, uint32_t value, void*) {
  if (IC_IsKeptToSeat(eventId)) return;
  if (eventId == IC_LastKeyEvent) {
    IC_LastKeyEvent = 0;  // the echo of the event just run from the peer
    return;
  }
  IC_QueueKeyEvent(eventId, static_cast<int32_t>(value));
}

// ---------------------------------------------------------------------------------------------
// The frame step
// ---------------------------------------------------------------------------------------------

void IC_BuildFrame(uint8_t* bytes) {
  LinkFrame frame{};
  frame.commandCount = TakeForFrame(IC_SendMouseBuf, IC_SendMouseBufCnt, frame.commands);
  frame.keyEventCount = TakeForFrame(IC_SendEventBuf, IC_SendEventBufCnt, frame.keyEvents);
  if (IC_NoControls == 0) {
    if (gPositionSource != nullptr) std::copy_n(gPositionSource, kPositionBlockBytes, frame.position.begin());
  } else if (IC_TakeControlsRequest != 0) {
    frame.takeControls = 1;
    IC_NoControls = 0;
    IC_TakeControlsRequest = 0;
    LOG_Write("IC: this seat has taken the controls");
  }
  frame.sharedState = IC_SharedState;
  for (int w = 0; w < IC_CW_COUNT; ++w) {
    const int16_t* source = gControlSources[static_cast<size_t>(w)];
    frame.controlWords[static_cast<size_t>(w)] = source != nullptr ? *source : int16_t{0};
  }
  if (gTargets.readOwnEfis != nullptr) gTargets.readOwnEfis(frame.efis);
  // The stand-in platform reports no keyboard state and no cursor: this seat never points, and
  // the display size that would scale the pointer's position is not read.
  IC_OwnPointing = 0;
  IC_EncodeFrame(frame, bytes);
}

void IC_ReceiveFrame(const uint8_t* bytes) {
  LinkFrame frame;
  IC_DecodeFrame(bytes, frame);
  const uint32_t faults = IC_CheckFrame(frame);
  LogFaults(faults);
  if (IC_Isolate == 0 && IC_SkipFrames == 0) {
    AppendReceived(IC_RecMouseBuf, IC_RecMouseBufCnt, frame.commands, frame.commandCount);
    AppendReceived(IC_RecEventBuf, IC_RecEventBufCnt, frame.keyEvents, frame.keyEventCount);
  }
  ApplyReceivedFrame(frame, faults);
}

void IC_FeedReceivedItems() {
  if (IC_RecMouseBufCnt > 0 && gTargets.takeCommand != nullptr) {
    const LinkQueueEntry command = IC_RecMouseBuf[0];
    if (gTargets.takeCommand(command.id, command.value)) {
      IC_LastMouseCmd = command.id;
      PopFront(IC_RecMouseBuf, IC_RecMouseBufCnt);
    }
  }
  if (IC_RecEventBufCnt > 0) {
    const LinkQueueEntry event = IC_RecEventBuf[0];
    if (gHost.triggerKeyEvent != nullptr) gHost.triggerKeyEvent(event.id, static_cast<uint32_t>(event.value));
    IC_LastKeyEvent = event.id;
    PopFront(IC_RecEventBuf, IC_RecEventBufCnt);
  }
}

void IC_OpenLink(int32_t client) {
  IC_CloseLink();
  IC_NoControls = client != 0 ? 1 : 0;
  gLoggedFaults = 0;
}

void IC_CloseLink() {
  IC_SendMouseBufCnt = 0;
  IC_SendEventBufCnt = 0;
  IC_RecMouseBufCnt = 0;
  IC_RecEventBufCnt = 0;
  IC_TakeControlsRequest = 0;
}

void IC_RequestControls() {
  if (IC_NoControls != 0) IC_TakeControlsRequest = 1;
}

void IC_SetIsolate(int32_t isolate) { IC_Isolate = isolate; }

void IC_GetDebugCounters(IcDebugCounters& counters) {
  counters = {IC_RecMouseBufCnt,  IC_RecEventBufCnt,  IC_LastKeyEvent,
              IC_LastMouseCmd,    IC_SendMouseBufCnt, IC_SendEventBufCnt};
}

// ---------------------------------------------------------------------------------------------
// Control words and shared state
// ---------------------------------------------------------------------------------------------

void IC_SetControlSources(uint8_t* positionBlock, int32_t, int16_t* elevator, int16_t* aileron, int16_t* rudder,
                          int16_t* throttle, int16_t* elevatorTrim) {
  gPositionSource = positionBlock;
  gControlSources = {elevator, aileron, rudder, throttle, elevatorTrim};
}

void IC_InstallLinkTargets(const IcLinkTargets& targets) { gTargets = targets; }

void IC_InstallHostServices(const IcHostServices& services) { gHost = services; }

int32_t IC_GetPeerThrottle() { return IC_PeerThrottle; }

void IC_ExchangeSharedState() {
  if (IC_NoControls != 0 && IC_GetState() >= IC_STATE_EXCHANGING) {
    FollowLeader();
    return;
  }
  StoreOwnSharedState();
}

void IC_StoreSharedState(const uint8_t* block) { std::copy_n(block, kSharedStateBytes, IC_SharedState.begin()); }

const uint8_t* IC_SharedStateView() {
  if (IC_GetState() != IC_STATE_EXCHANGING || IC_NoControls == 0 || IC_SkipFrames != 0) return nullptr;
  return IC_SharedState.data();
}

int32_t IC_GetSharedState(uint8_t* destination) {
  const uint8_t* shared = IC_SharedStateView();
  if (shared == nullptr) return 0;
  std::copy_n(shared, kSharedStateBytes, destination);
  return 1;
}

int32_t IC_GetPositionBlock(uint8_t* destination) {
  if (IC_SkipFrames != 0) return 0;
  std::copy(IC_PeerPosition.begin(), IC_PeerPosition.end(), destination);
  return 1;
}
