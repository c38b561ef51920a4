// The XML command interface, driven as the XML gauges drive it: two named variables written,
// then the next exchange step.
#include <gtest/gtest.h>

#include <limits>

#include "core/master.h"
#include "core/xmlif.h"
#include "host/bench.h"

using simhost::Bench;

namespace {

// A handler put into a slot to see what reaches it.
struct Probe {
  static inline int calls = 0;
  static inline uint32_t flags = 0;
  static int32_t Handler(MousePoint* point, uint32_t mouseFlags) {
    EXPECT_EQ(point->x, 0);
    EXPECT_EQ(point->y, 0);
    ++calls;
    flags = mouseFlags;
    return 1;
  }
};

// A started module whose MASTER gauge is drawn, so every frame runs one exchange step.
std::unique_ptr<Bench> Running() {
  auto bench = Bench::ColdAndDark();
  bench->pastStartup();
  return bench;
}

void Click(Bench& bench, double command, double mouseIndex) {
  bench.host().SetNamedVar("XMLIF_mouse_cmd", command);
  bench.host().SetNamedVar("pCXMLIF_mouse_flag", mouseIndex);
}

}  // namespace

TEST(Xmlif, CommandReachesItsSlotWithTheMouseFlagsAndVariablesAreCleared) {
  auto bench = Running();
  struct Case {
    int command;
    int mouseIndex;
    const char* owner;
    uint32_t flags;
  };
  const Case cases[] = {
      {401, 1, "FIRE", MOUSE_LEFTSINGLE},    {253, 2, "LIGHT", MOUSE_RIGHTSINGLE},
      {326, 3, "WXR", MOUSE_WHEEL_UP},        {143, 4, "PRESS", MOUSE_WHEEL_DOWN},
      {425, 5, "SAP", MOUSE_LEFTRELEASE},    {412, 6, "CALL", MOUSE_RIGHTRELEASE},
      {249, 9, "FWS", 0},  // an index outside 0 to 6 counts as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_STREQ(XMLIF_CommandOwner(c.command), c.owner);
    XMLIF_CommandTable[static_cast<size_t>(c.command)] = Probe::Handler;
    const int before = Probe::calls;
    Click(*bench, c.command, c.mouseIndex);
    bench->runFrames(1);
    EXPECT_EQ(Probe::calls, before + 1);
    EXPECT_EQ(Probe::flags, c.flags);
    EXPECT_EQ(bench->var("XMLIF_mouse_cmd"), 0.0);
    EXPECT_EQ(bench->var("pCXMLIF_mouse_flag"), 0.0);
  }
  XMLIF_BuildCommandTable();

  // The module's own handler: GLC2 is a toggle that moves on any click.
  Click(*bench, 100, 3);
  bench->runFrames(1);
  EXPECT_EQ(bench->var("ELEC_XML_Switch_GLC2"), 1.0);
  EXPECT_EQ(bench->var("XMLIF_mouse_cmd"), 0.0);
  EXPECT_EQ(bench->var("pCXMLIF_mouse_flag"), 0.0);
}

TEST(Xmlif, InstalledHandlerIsCalledOncePerClick) {
  auto bench = Running();
  XMLIF_CommandTable[29] = Probe::Handler;
  Click(*bench, 29, 1);
  bench->runFrames(3);
  EXPECT_EQ(Probe::calls, 1);
  EXPECT_EQ(Probe::flags, MOUSE_LEFTSINGLE);
}

TEST(Xmlif, InvalidFreeAndEmptyCommandsDoNoHarm) {
  auto bench = Running();
  // Written by an XML gauge: nothing of a module runs, the variables are cleared.
  // Every owned slot holds the probe, so that any handler reached would count.
  for (MouseCallback& slot : XMLIF_CommandTable) {
    if (slot != nullptr) slot = Probe::Handler;
  }
  const double written[] = {0, 17, 77, 511, 512, -3, 1e300, std::numeric_limits<double>::quiet_NaN()};
  for (double command : written) {
    SCOPED_TRACE(command);
    const int before = Probe::calls;
    Click(*bench, command, 1);
    bench->runFrames(1);
    EXPECT_EQ(Probe::calls, before);
    EXPECT_EQ(bench->var("XMLIF_mouse_cmd"), 0.0);
    EXPECT_EQ(bench->var("pCXMLIF_mouse_flag"), 0.0);
  }
  XMLIF_BuildCommandTable();
  // Dispatched directly: free numbers are valid, numbers outside 1 to 511 are not.
  const std::pair<int32_t, int32_t> results[] = {{0, 0}, {17, 1}, {77, 1}, {511, 1}, {512, 0}, {-3, 0}};
  for (auto [number, result] : results) EXPECT_EQ(XMLIF_Dispatch(number, 1, true), result) << number;
}

TEST(Xmlif, TableCoversEveryOwnedNumberAndLeavesTheFreeOnesEmpty) {
  XMLIF_BuildCommandTable();
  for (int number = 1; number < kCommandSlots; ++number) {
    SCOPED_TRACE(number);
    bool free = number == 17 || number == 77 || number > 450;
    EXPECT_EQ(XMLIF_CommandTable[static_cast<size_t>(number)] == nullptr, free);
    EXPECT_EQ(XMLIF_CommandOwner(number) == nullptr, free);
  }
  EXPECT_EQ(XMLIF_CommandTable[0], nullptr);
  EXPECT_EQ(XMLIF_MouseFlagTable[0], 0);
  EXPECT_EQ(static_cast<uint32_t>(XMLIF_MouseFlagTable[2]), MOUSE_RIGHTSINGLE);
}

TEST(Xmlif, NumbersKeptToTheSeatAtTheirEdges) {
  const std::pair<int32_t, bool> cases[] = {{26, false}, {27, true}, {29, true}, {47, true}, {48, false},
                                            {56, false}, {57, true}, {64, true}, {65, true}, {70, true},
                                            {71, false}, {72, true}, {73, false}, {511, false}};
  for (auto [number, kept] : cases) EXPECT_EQ(XMLIF_IsKeptToSeat(number), kept) << number;
}

TEST(Xmlif, ReceivedCommandRunsOnceAfterTheLocalOne) {
  auto bench = Running();
  XMLIF_CommandTable[300] = Probe::Handler;
  XMLIF_PendingCommand = {300, 2};
  bench->runFrames(2);
  EXPECT_EQ(Probe::calls, 1);
  EXPECT_EQ(Probe::flags, MOUSE_RIGHTSINGLE);
  EXPECT_EQ(XMLIF_PendingCommand.number, 0);
}

TEST(Xmlif, ModelAnimationVariablesAreRegisteredAtStart) {
  auto bench = Running();
  for (const char* name : {"NoseWheelSteer", "Ailerons", "Elevator", "Rudder", "Flaps", "ElevTrim", "LiftDumper",
                           "SpeedBrakes", "LandingLightPos_Right", "LandingLightPos_Left", "LandingLight_Right",
                           "LandingLight_Left", "TaxiLightPos", "ParkedCovers", "WheelChoks", "ReverseL", "ReverseR"}) {
    EXPECT_TRUE(bench->host().HasNamedVar(name)) << name;
  }
  EXPECT_EQ(XMLIF_ModelVarIds.ReverseR, bench->host().NamedVarId("ReverseR"));
}
