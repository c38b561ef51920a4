// The host interface: token records, self-sent key events, the shared-state hook and FSUIPC.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "core/fs.h"
#include "core/ic.h"
#include "core/master.h"
#include "host/bench.h"
#include "platform/fsuipc/fsuipc.h"

using simhost::Bench;

TEST(HostInterface, TokenTableHoldsItsRecordsInOrder) {
  EXPECT_EQ(FS_HostVarTable.size(), 121u);
  EXPECT_EQ(FS_HostVarTable.front().tokenId, 1);
  EXPECT_EQ(FS_HostVarTable.back().tokenId, 10);
  // Tokens with several records: each user refreshes its own.
  EXPECT_NE(FS_HostVar(128, 0), nullptr);
  EXPECT_NE(FS_HostVar(128, 3), nullptr);
  EXPECT_EQ(FS_HostVar(128, 4), nullptr);
  EXPECT_NE(FS_HostVar(320, 1), nullptr);
  EXPECT_EQ(FS_HostVar(99999), nullptr);
}

TEST(HostInterface, RefreshTakesTheHostValueAndKeepsThePrevious) {
  auto bench = Bench::ColdAndDark();
  HostVarRecord* speed = FS_HostVar(61);
  bench->host().SetToken(61, 140.0);
  FS_RefreshVar(speed);
  bench->host().SetToken(61, 145.0);
  FS_RefreshVar(speed);
  EXPECT_EQ(speed->value, 145.0);
  EXPECT_EQ(speed->previousValue, 140.0);
}

TEST(HostInterface, TickAdvancesWithFramesOnceForwarded) {
  auto bench = Bench::ColdAndDark();
  bench->runFrames(20);
  EXPECT_EQ(FS_Tick, 20.0);
}

// A key event the module sends itself is recognised as its own exactly once; the next one
// with the same id from the host is the pilot's.
TEST(HostInterface, SelfSentKeyEventIsRecognisedOnce) {
  auto bench = Bench::ColdAndDark();
  FS_SendOwnKeyEvent(65700, 5);
  EXPECT_TRUE(FS_TakeSelfSentMark(65700));
  EXPECT_FALSE(FS_TakeSelfSentMark(65700));
  FS_TriggerKeyEvent(65701, 1);  // sent without the mark
  EXPECT_FALSE(FS_TakeSelfSentMark(65701));
  // Ids outside the table are never used as an index.
  FS_SendOwnKeyEvent(-1, 0);
  FS_SendOwnKeyEvent(70000, 0);
  EXPECT_FALSE(FS_TakeSelfSentMark(-1));
  EXPECT_FALSE(FS_TakeSelfSentMark(70000));
  const auto& sent = bench->host().KeyEventsSent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 3].id, 65701);
}

TEST(HostInterface, SharedStateAnswersItsTokensAndLeavesOthersAlone) {
  uint8_t shared[kSharedStateBytes] = {};
  for (int i = 0; i < kSharedStateTokenCount; ++i) {
    double value = 1000.0 + i;
    std::memcpy(shared + i * 8, &value, 8);
  }
  shared[480] = 0x34;
  shared[481] = 0x12;
  const uint32_t word = 0xCAFEF00D;
  std::memcpy(shared + 482, &word, 4);

  HostVarRecord ground{60, nullptr, 0, 0.0, 7.0};  // second shared token
  EXPECT_TRUE(FS_ApplySharedState(&ground, shared));
  EXPECT_EQ(ground.value, 1001.0);
  EXPECT_EQ(ground.previousValue, 7.0);
  HostVarRecord tick{1, nullptr, 0, 3.0, 0.0};      // not carried
  EXPECT_FALSE(FS_ApplySharedState(&tick, shared));
  EXPECT_EQ(tick.value, 3.0);

  uint16_t altitude = 0;
  EXPECT_TRUE(FS_ReadSharedOffset(shared, 0x02B8, 2, &altitude));
  EXPECT_EQ(altitude, 0x1234);
  uint32_t position = 0;
  EXPECT_TRUE(FS_ReadSharedOffset(shared, 0x02B4, 4, &position));
  EXPECT_EQ(position, word);
  EXPECT_FALSE(FS_ReadSharedOffset(shared, 0x0560, 4, &position));
}

TEST(Fsuipc, ReadAfterWriteInOneProcessSeesTheWrite) {
  auto bench = Bench::ColdAndDark();  // the module opened FSUIPC at start
  uint32_t result = 99;
  ASSERT_TRUE(FSUIPC_Process(&result));  // what the module queued at its install (the transponder's standby) goes first
  const uint16_t squawk = 0x7700;
  uint16_t before = 0xFFFF;
  uint16_t after = 0;
  bench->host().PokeOffset(0x0354, "\x00\x12", 2);
  ASSERT_TRUE(FS_ReadOffset(0x0354, 2, &before, &result));
  ASSERT_TRUE(FSUIPC_Write(0x0354, 2, &squawk, &result));
  ASSERT_TRUE(FS_ReadOffset(0x0354, 2, &after, &result));
  EXPECT_EQ(before, 0xFFFF);  // nothing is read before the process call
  ASSERT_TRUE(FSUIPC_Process(&result));
  EXPECT_EQ(result, FSUIPC_ERR_OK);
  EXPECT_EQ(before, 0x1200);  // queued before the write
  EXPECT_EQ(after, 0x7700);   // queued after it
  ASSERT_FALSE(bench->host().FsuipcWrites().empty());
  const auto& writes = bench->host().FsuipcWrites().back();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].offset, 0x0354u);
  EXPECT_EQ(writes[0].bytes, (std::vector<uint8_t>{0x00, 0x77}));
}

// The host keeps the writes of its most recent process calls; once its record is full each call
// takes the place of the oldest, whatever the number and the sizes of the writes of either.
TEST(Fsuipc, TheHostKeepsTheMostRecentCallsWritesAsTheyWereMade) {
  auto bench = Bench::ColdAndDark();
  uint32_t result = 0;
  ASSERT_TRUE(FSUIPC_Process(&result));
  const size_t calls = simhost::kRecentFsuipcBatches + 40;
  // Call k writes k % 4 values (none in every fourth call) of 1 + k % 3 bytes at 0x66C0 + 8 j.
  auto bytesOf = [](size_t k, size_t j) {
    std::vector<uint8_t> bytes(1 + k % 3);
    for (size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<uint8_t>(k + j + b);
    return bytes;
  };
  for (size_t k = 0; k < calls; ++k) {
    for (size_t j = 0; j < k % 4; ++j) {
      const std::vector<uint8_t> bytes = bytesOf(k, j);
      ASSERT_TRUE(FSUIPC_Write(0x66C0 + 8 * static_cast<uint32_t>(j), static_cast<uint32_t>(bytes.size()), bytes.data(), &result));
    }
    ASSERT_TRUE(FSUIPC_Process(&result));
  }
  const auto& record = bench->host().FsuipcWrites();
  ASSERT_EQ(record.size(), simhost::kRecentFsuipcBatches);
  for (size_t i = 0; i < record.size(); ++i) {
    const size_t k = calls - simhost::kRecentFsuipcBatches + i;
    ASSERT_EQ(record[i].size(), k % 4) << "call " << k;
    for (size_t j = 0; j < k % 4; ++j) {
      EXPECT_EQ(record[i][j].offset, 0x66C0 + 8 * j) << "call " << k;
      EXPECT_EQ(record[i][j].bytes, bytesOf(k, j)) << "call " << k;
    }
  }
}

TEST(Fsuipc, OutOfRangeRequestsAreRefused) {
  auto bench = Bench::ColdAndDark();
  uint32_t result = 0;
  uint8_t bytes[8] = {};
  EXPECT_FALSE(FS_ReadOffset(0xFFFE, 4, bytes, &result));
  EXPECT_FALSE(FSUIPC_Write(0x10000, 1, bytes, &result));
  EXPECT_EQ(result, FSUIPC_ERR_SIZE);
  EXPECT_FALSE(FSUIPC_Read(0, 0, bytes, &result));
  // The request buffer fills up: further requests are refused, not written past its end.
  uint8_t big[1000] = {};
  int accepted = 0;
  for (int i = 0; i < 10; ++i) accepted += FSUIPC_Write(0x1000, sizeof big, big, &result);
  EXPECT_EQ(accepted, 4);
  EXPECT_EQ(result, FSUIPC_ERR_SIZE);
  EXPECT_TRUE(FSUIPC_Process(&result));
}

TEST(Fsuipc, FailedOpenIsLoggedAndEveryCallFailsCleanly) {
  Bench bench;
  bench.withCalibrationFiles();
  bench.host().SetFsuipcAvailable(false);
  bench.host().PokeOffset(0x0020, "\x05\x00\x00\x00", 4);
  bench.start();
  std::vector<std::string> log = bench.logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "FSUIPC registration failed"), log.end());

  uint32_t result = 0;
  int32_t value = 77;
  EXPECT_FALSE(FS_ReadOffset(0x0020, 4, &value, &result));
  EXPECT_EQ(result, FSUIPC_ERR_NOTOPEN);
  EXPECT_FALSE(FSUIPC_Write(0x0020, 4, &value, &result));
  EXPECT_FALSE(FSUIPC_Process(&result));
  EXPECT_EQ(value, 77);  // the destination keeps its contents
  bench.runFrames(15);
  EXPECT_TRUE(bench.host().FsuipcWrites().empty());
}

TEST(HostInterface, PublishWritesOnlyWhatTheHostDoesNotHoldAlready) {
  auto bench = Bench::ColdAndDark();
  simhost::Host& host = bench->host();
  const int32_t id = FS_RegisterNamedVar("TEST_Published");
  struct Case {
    const char* what;
    double held;       // what the host's variable holds before the publish
    double published;  // what the module publishes
    bool written;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case kCases[] = {
      {"a new value", 0.0, 3.0, true},
      {"the same value", 3.0, 3.0, false},
      {"a value the host reset", 0.0, 254.0, true},
      {"another writer's value replaced", 7.5, 254.0, true},
      {"zero of the other sign", 0.0, -0.0, true},
      {"a value over not a number", nan, 1.0, true},
      {"the same not-a-number", nan, nan, false},
  };
  for (const Case& c : kCases) {
    host.SetNamedVar("TEST_Published", c.held);
    const uint64_t before = host.NamedVarWrites("TEST_Published");
    FS_PublishNamedVar(id, c.published);
    EXPECT_EQ(host.NamedVarWrites("TEST_Published") - before, c.written ? 1u : 0u) << c.what;
    EXPECT_EQ(std::bit_cast<uint64_t>(host.NamedVar("TEST_Published")), std::bit_cast<uint64_t>(c.published)) << c.what;
  }
}
