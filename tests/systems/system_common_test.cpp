// The helpers every system module shares: switch clicks, alerts and memos on transitions only,
// and checked fields of a saved block.
#include <gtest/gtest.h>

#include <string>

#include "core/state.h"
#include "systems/fws.h"
#include "systems/system_common.h"

// Only a right click steps up. The wheel counts as a downward step even when it is turned up, so 1
// becomes 0. A step that would leave 0..3 changes nothing and returns false, as with 3 and a right
// click.
TEST(SystemSwitches, MultiPositionStepsUpOnARightClickAndDownOtherwiseWithinItsRange) {
  struct Case {
    int32_t from;
    uint32_t flags;
    int32_t to;
    bool moved;
  };
  const Case cases[] = {
      {1, MOUSE_RIGHTSINGLE, 2, true},  {1, MOUSE_LEFTSINGLE, 0, true}, {1, MOUSE_WHEEL_UP, 0, true},
      {3, MOUSE_RIGHTSINGLE, 3, false}, {0, MOUSE_LEFTSINGLE, 0, false}, {0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.flags));
    int32_t position = c.from;
    EXPECT_EQ(SYS_MultiPositionClick(position, 0, 3, c.flags), c.moved);
    EXPECT_EQ(position, c.to);
  }
  // The upper limit here is the largest int32_t, so adding the step before comparing would
  // overflow. The step has to be refused without that sum.
  int32_t position = 0x7FFFFFFF;
  EXPECT_FALSE(SYS_StepWithin(position, 1, 0, 0x7FFFFFFF));  // no overflow past the top
  EXPECT_EQ(position, 0x7FFFFFFF);
}

TEST(SystemSwitches, GuardedSwitchMovesOnlyWhileItsGuardIsOpen) {
  struct Case {
    int32_t guard, flag;
    uint32_t mouseFlags;
    int32_t guardAfter, flagAfter;
    GuardedClick result;
  };
  // A left click works the switch and a right click the guard. Closing the guard over a switch
  // that is on leaves it on: 1,1 becomes 0,1.
  const Case cases[] = {
      {0, 0, MOUSE_LEFTSINGLE, 0, 0, SYS_GUARDED_NOTHING},  {0, 0, MOUSE_RIGHTSINGLE, 1, 0, SYS_GUARDED_GUARD},
      {1, 0, MOUSE_LEFTSINGLE, 1, 1, SYS_GUARDED_SWITCH},   {1, 1, MOUSE_LEFTSINGLE, 1, 0, SYS_GUARDED_SWITCH},
      {1, 1, MOUSE_RIGHTSINGLE, 0, 1, SYS_GUARDED_GUARD},   {1, 0, MOUSE_WHEEL_DOWN, 1, 0, SYS_GUARDED_NOTHING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.guard) + std::to_string(c.flag) + " " + std::to_string(c.mouseFlags));
    int32_t guard = c.guard, flag = c.flag;
    EXPECT_EQ(SYS_GuardedSwitchClick(guard, flag, c.mouseFlags), c.result);
    EXPECT_EQ(guard, c.guardAfter);
    EXPECT_EQ(flag, c.flagAfter);
  }
}

TEST(SystemAlerts, AlertAndMemoFollowTheWantedStateOnTransitionsOnly) {
  int32_t active = 0;
  // The record holds the address of `active`, which follows whether the alert is raised.
  AlertRecord alert{u" GPWS", 0x843, 0, 1, 0x01, nullptr, nullptr, &active};
  // Three raises must leave one entry; appending on each call would give 3.
  for (bool wanted : {true, true, true}) SYS_SetAlert(alert, wanted);
  EXPECT_EQ(FWS_ActiveAlertCount, 1);
  EXPECT_EQ(active, 1);
  SYS_SetAlert(alert, false);
  // Clearing again must not take the count below zero.
  SYS_SetAlert(alert, false);
  EXPECT_EQ(FWS_ActiveAlertCount, 0);
  EXPECT_EQ(active, 0);

  const char16_t* memo = u" SEAT BELTS";
  int32_t listed = 0;
  SYS_SetMemo(memo, listed, true);
  SYS_SetMemo(memo, listed, true);
  EXPECT_EQ(FWS_MemoCount, 1);
  SYS_SetMemo(memo, listed, false);
  EXPECT_EQ(FWS_MemoCount, 0);
  EXPECT_EQ(listed, 0);

  // `listed` is back at 0 here, so it can track the status text in turn.
  const char16_t* text = u"AIRCOND INOP";
  SYS_SetStatusText(text, listed, true);
  SYS_SetStatusText(text, listed, true);
  EXPECT_EQ(FWS_StatusTextCount, 1);
}

TEST(SystemState, CheckedFieldRestoresValuesInRangeAndKeepsTheRest) {
  int32_t saved = 5;
  PanelStateFile out;
  STATE_CheckedField(out, saved, 0, 6, "TEST", "selector");
  SYS_RecomputedField(out, 9);
  // Two little-endian int32 values, 5 then 9. The explicit length 8 keeps the zero bytes, at which
  // the string would otherwise end.
  ASSERT_EQ(out.bytes, std::string("\x05\0\0\0\x09\0\0\0", 8));

  struct Case {
    std::string bytes;
    int32_t expected;
  };
  // Both ends of 0..6 count as valid, so 6 is taken. 7, -1 (all bits set) and a field of only two
  // bytes leave the starting value 2.
  const Case cases[] = {
      {std::string("\x06\0\0\0", 4), 6},          {std::string("\x07\0\0\0", 4), 2},
      {std::string("\xff\xff\xff\xff", 4), 2},    {std::string("\x01\0", 2), 2},  // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    int32_t value = 2;
    PanelStateFile in{c.bytes, 0, true, false};
    STATE_CheckedField(in, value, 0, 6, "TEST", "selector");
    EXPECT_EQ(value, c.expected);
  }

  int32_t recomputed = 3;
  PanelStateFile in{std::string("\x09\0\0\0", 4), 0, true, false};
  SYS_RecomputedField(in, recomputed);
  EXPECT_EQ(recomputed, 3);  // read past, never stored
  // The position still moves on by four bytes, so a field after this one would be read from its
  // own place.
  EXPECT_EQ(in.position, 4u);
}
