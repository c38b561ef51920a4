// The host's frames on the hollow module: the messages in the simulator's order, windows that
// open and close, the module records the host refuses, the bounded recordings and the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/hollow_module.h"
#include "host/host.h"
#include "host/panel_config.h"
#include "platform/os/clock.h"

using simhost::Host;

namespace {

std::vector<std::string> gSeen;

// Records what the host did to each gauge as "GAUGE message" or "GAUGE routine".
void Watch(std::string_view gauge, std::string_view routine, uint32_t message) {
  std::string entry(gauge);
  entry += " ";
  entry += routine.empty() ? std::to_string(message) : std::string(routine);
  gSeen.push_back(entry);
}

// A host on the hollow module with the windows of `panel`, every call watched.
class HollowHost : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    simhost::hollow::SetObserver(Watch);
    host_.AttachModule(simhost::hollow::ImportTable(), simhost::hollow::Linkage(), "Hollow");
  }
  void TearDown() override { simhost::hollow::SetObserver(nullptr); }

  void Place(const std::string& panel) {
    std::vector<simhost::PanelWindow> windows;
    std::string error;
    ASSERT_TRUE(simhost::ParsePanelText(panel, "panel", windows, error)) << error;
    ASSERT_TRUE(host_.PlaceWindows(std::move(windows), "panel", error)) << error;
  }
  void Start() {
    std::string error;
    ASSERT_TRUE(host_.Start(error)) << error;
  }
  // What was seen since the last call.
  std::vector<std::string> Seen() {
    std::vector<std::string> seen;
    seen.swap(gSeen);
    return seen;
  }

  Host host_;
};

const std::string kTwoWindows =
    "[Window00]\nident=1\nvisible=1\ngauge00=Hollow!MASTER, 0, 0, 100, 50\n"
    "[Window01]\nident=2\nvisible=0\ngauge00=Hollow!TRP, 0, 0, 100, 50\n";

}  // namespace

TEST_F(HollowHost, MessagesComeInPreAndPostPairsAroundEachRoutineInTheSimulatorsOrder) {
  Place(kTwoWindows);
  Start();
  // Installed when its window is first shown, then told the window is open.
  EXPECT_EQ(Seen(), (std::vector<std::string>{"MASTER 0", "MASTER query", "MASTER 1", "MASTER 2", "MASTER install",
                                              "MASTER 3", "MASTER 4", "MASTER initialize", "MASTER 5", "MASTER 16"}));
  host_.RunFrame();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"MASTER 6", "MASTER update", "MASTER 7", "MASTER 8", "MASTER generate",
                                              "MASTER 9", "MASTER 10", "MASTER plot", "MASTER 11"}));
  // A closed window's gauges are told at the next frame, still updated and no longer drawn.
  host_.HideWindow(1);
  host_.RunFrame();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"MASTER 17", "MASTER 6", "MASTER update", "MASTER 7"}));
  host_.Stop();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"MASTER 12", "MASTER kill", "MASTER 13"}));
  EXPECT_EQ(host_.MessagesSent("MASTER", PANEL_SERVICE_PRE_UPDATE), 2u);
  EXPECT_EQ(host_.MessagesSent("MASTER", PANEL_SERVICE_PANEL_OPEN), 1u);
  EXPECT_EQ(host_.MessagesSent("MASTER", PANEL_SERVICE_PANEL_CLOSE), 1u);
}

TEST_F(HollowHost, AWindowOpenedDuringAFrameInstallsAndOpensItsGaugesAtTheNextFrame) {
  Place(kTwoWindows);
  Start();
  // MASTER opens window 2 on its update, as a module does.
  simhost::hollow::SetObserver([](std::string_view gauge, std::string_view routine, uint32_t message) {
    Watch(gauge, routine, message);
    if (gauge == "MASTER" && routine == "update") simhost::hollow::ImportTable()->panels->openPanelWindow(2);
  });
  Seen();
  host_.RunFrame();
  EXPECT_TRUE(host_.IsWindowVisible(2));  // shown at once for the module's questions
  std::vector<std::string> seen = Seen();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "TRP install"), 0);  // its gauges wait for the next frame
  EXPECT_FALSE(host_.FindPlaced("TRP")->installed);

  host_.RunFrame();
  seen = Seen();
  const std::vector<std::string> start(seen.begin(), seen.begin() + 10);
  EXPECT_EQ(start, (std::vector<std::string>{"TRP 0", "TRP query", "TRP 1", "TRP 2", "TRP install", "TRP 3", "TRP 4",
                                             "TRP initialize", "TRP 5", "TRP 16"}));
  // Then both gauges are updated in install order and both windows drawn.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "TRP plot"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "MASTER plot"), 1);
  EXPECT_LT(std::find(seen.begin(), seen.end(), "MASTER update"), std::find(seen.begin(), seen.end(), "TRP update"));

  // Opened again after a close: panel open again, no second install.
  simhost::hollow::SetObserver(Watch);
  host_.HideWindow(2);
  host_.RunFrame();
  host_.ShowWindow(2);
  host_.RunFrame();
  EXPECT_EQ(host_.MessagesSent("TRP", PANEL_SERVICE_PRE_INSTALL), 1u);
  EXPECT_EQ(host_.MessagesSent("TRP", PANEL_SERVICE_PANEL_OPEN), 2u);
  EXPECT_EQ(host_.MessagesSent("TRP", PANEL_SERVICE_PANEL_CLOSE), 1u);
}

TEST_F(HollowHost, StringElementsAreFilledByTheirCallbacksOnEachPlotAndDrawnInTheWindowsPicture) {
  // TRP's element list gains a string element whose callback counts its calls.
  static int calls = 0;
  ElementHeader text{ELEMENT_TYPE_STRING, 0, 10, 10, 80, 30, 0, "No Such Font", 400, 4,
                     [](ElementHeader* e) {
                       std::snprintf(e->text, sizeof e->text, "%d%s", ++calls, "-and-more-than-four");
                       return 0.0;
                     },
                     {}, nullptr, nullptr};
  simhost::hollow::Element("TRP")->next = &text;
  Place(kTwoWindows);
  host_.ShowWindow(2);
  Start();
  host_.RunFrames(3);
  EXPECT_EQ(calls, 3);
  ASSERT_EQ(host_.FindPlaced("TRP")->texts.size(), 2u);
  EXPECT_EQ(host_.FindPlaced("TRP")->texts[1], "3-an");  // its four characters

  // Drawn in the element's place (10, 10, 80 x 30); an unknown font is stood in for.
  std::optional<gfx::Bitmap> picture = host_.WindowPicture(2);
  ASSERT_TRUE(picture.has_value());
  auto litIn = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if ((picture->Pixel(x, y) & 0xFF) > 0x80) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(litIn(10, 10, 90, 40));
  EXPECT_FALSE(litIn(0, 0, 100, 10));
  EXPECT_FALSE(litIn(0, 0, 10, 50));
  EXPECT_FALSE(litIn(0, 40, 100, 50));
  // A hidden window is not plotted.
  host_.HideWindow(2);
  host_.RunFrames(2);
  EXPECT_EQ(calls, 3);
  host_.Stop();
  simhost::hollow::Element("TRP")->next = nullptr;
}

TEST_F(HollowHost, ModulesWithIncompleteRecordsAreRefusedBeforeTheyRun) {
  LinkageRecord& linkage = *simhost::hollow::Linkage();
  GaugeHeader& trp = *linkage.gauges[5];
  ElementHeader& element = *simhost::hollow::Element("TRP");
  ElementHeader* list = *trp.elementList;
  // A mouse list longer than the check looks at, with no end record in it.
  static std::vector<MouseRect> endless(300, MouseRect{MOUSE_RECT_CHILD, 0, 0, 1, 1, nullptr, 0, nullptr});
  struct Case {
    const char* fault;
    void (*breakIt)(LinkageRecord&, GaugeHeader&, ElementHeader&);
    const char* message;
  };
  const Case cases[] = {
      {"no stop routine", [](LinkageRecord& l, GaugeHeader&, ElementHeader&) { l.moduleDeinit = nullptr; },
       "module Hollow: its Linkage has no stop routine"},
      {"empty table", [](LinkageRecord& l, GaugeHeader&, ElementHeader&) { l.gauges[0] = nullptr; },
       "module Hollow: its gauge table is empty"},
      {"no null at the end", [](LinkageRecord& l, GaugeHeader& g, ElementHeader&) { l.gauges[14] = &g; },
       "its gauge table does not end within 14 gauges"},
      {"null routine", [](LinkageRecord&, GaugeHeader& g, ElementHeader&) { g.plotRoutine = nullptr; },
       "gauge \"TRP\" has no plot routine"},
      {"null list", [](LinkageRecord&, GaugeHeader& g, ElementHeader&) { g.elementList = nullptr; },
       "gauge \"TRP\" has no element list"},
      {"empty list", [](LinkageRecord&, GaugeHeader& g, ElementHeader&) { *g.elementList = nullptr; },
       "gauge \"TRP\" has no element list"},
      {"list in a circle", [](LinkageRecord&, GaugeHeader&, ElementHeader& e) { e.next = &e; },
       "does not end within 64 elements"},
      {"huge element", [](LinkageRecord&, GaugeHeader&, ElementHeader& e) { e.width = 100000; },
       "beyond 4096 x 4096 pixels"},
      {"no name", [](LinkageRecord&, GaugeHeader& g, ElementHeader&) { g.name = nullptr; },
       "gauge 6 of its table has no name"},
      {"other version", [](LinkageRecord&, GaugeHeader& g, ElementHeader&) { g.headerVersion = 0x200; },
       "gauge \"TRP\" has header version 0x200; this host reads 0x320"},
      {"endless mouse list", [](LinkageRecord&, GaugeHeader& g, ElementHeader&) { g.mouseRects = endless.data(); },
       "has mouse rectangles that do not end within 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const LinkageRecord savedLinkage = linkage;
    const GaugeHeader savedGauge = trp;
    const ElementHeader savedElement = element;
    c.breakIt(linkage, trp, element);
    Host host;
    host.AttachModule(simhost::hollow::ImportTable(), &linkage, "Hollow");
    std::string error;
    EXPECT_FALSE(host.Start(error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_FALSE(host.Started());
    linkage = savedLinkage;
    trp = savedGauge;
    *trp.elementList = list;
    element = savedElement;
  }
  // Mended, it starts.
  Host host;
  host.AttachModule(simhost::hollow::ImportTable(), &linkage, "Hollow");
  std::string error;
  EXPECT_TRUE(host.Start(error)) << error;
}

// Over many frames every recording keeps its count of everything and only its last entries.
TEST_F(HollowHost, RecordsCountEverythingAndKeepOnlyTheMostRecentEntries) {
  Place(kTwoWindows);
  Start();
  PanelServiceTable* services = simhost::hollow::ImportTable()->panels;
  HostVarRecord tick{1, nullptr, 0, 0.0, 0.0};
  int32_t variable = services->registerNamedVar("COUNTER");
  constexpr int kFrames = static_cast<int>(simhost::kRecentEntries) + 1000;
  for (int frame = 1; frame <= kFrames; ++frame) {
    host_.RunFrame();
    services->lookupVar(&tick);
    services->setNamedVar(variable, frame);
    services->triggerKeyEvent(65600, static_cast<uint32_t>(frame));
  }
  // The element-list services of every frame are counted; the recent calls keep the others.
  EXPECT_EQ(host_.CountCalls("elementListUpdate"), static_cast<size_t>(kFrames));
  EXPECT_EQ(host_.CountCalls("elementListPlot"), static_cast<size_t>(kFrames));
  ASSERT_EQ(host_.Calls().size(), 4u);  // the install: installGauge, query, install, initialize
  EXPECT_EQ(host_.Calls()[0].service, "installGauge");
  EXPECT_EQ(host_.Calls()[0].detail, "MASTER");
  EXPECT_EQ(host_.Calls()[1].service, "elementListQuery");

  EXPECT_EQ(host_.TokenLookups(1), static_cast<uint64_t>(kFrames));
  ASSERT_EQ(host_.RecentTokenLookups().size(), simhost::kRecentEntries);
  EXPECT_EQ(host_.RecentTokenLookups().back().value, kFrames);
  EXPECT_EQ(tick.previousValue, kFrames - 1);

  EXPECT_EQ(host_.NamedVarWrites("COUNTER"), static_cast<uint64_t>(kFrames));
  const auto& writes = host_.RecentNamedVarWrites();
  ASSERT_EQ(writes.size(), simhost::kRecentEntries);
  EXPECT_EQ(host_.NamedVarName(writes.front().id), "COUNTER");
  // Oldest first: the entries of the last kRecentEntries frames, in order.
  double expected = kFrames - static_cast<double>(simhost::kRecentEntries) + 1;
  for (const simhost::NamedVarWrite& write : writes) EXPECT_EQ(write.value, expected++);

  EXPECT_EQ(host_.KeyEventCount(65600), static_cast<uint64_t>(kFrames));
  EXPECT_EQ(host_.KeyEventsSent().size(), simhost::kRecentEntries);
  EXPECT_EQ(host_.KeyEventsSent().back().value, static_cast<uint32_t>(kFrames));
}

TEST_F(HollowHost, TheModulesClockMovesWithTheFramesAtTheChosenRate) {
  Place(kTwoWindows);
  Start();
  const uint64_t start = os::MonotonicMilliseconds();
  EXPECT_EQ(start, simhost::kClockStartMilliseconds);
  host_.RunFrames(18);
  EXPECT_EQ(os::MonotonicMilliseconds() - start, 1000u);
  host_.RunFrames(1);
  EXPECT_EQ(os::MonotonicMilliseconds() - start, 1055u);  // 19000 / 18, whole milliseconds

  // A new rate goes on from where the clock stands.
  const uint64_t before = os::MonotonicMilliseconds();
  host_.SetFramesPerSecond(50);
  EXPECT_EQ(os::MonotonicMilliseconds(), before);
  host_.RunFrames(5);
  EXPECT_EQ(os::MonotonicMilliseconds() - before, 100u);
  host_.AdvanceClock(7);
  EXPECT_EQ(os::MonotonicMilliseconds() - before, 107u);
  host_.SetFramesPerSecond(0);  // refused
  EXPECT_EQ(host_.FramesPerSecond(), 50);
}

TEST(RecentRecord, KeepsTheLastEntriesOldestFirstAndCountsAll) {
  simhost::RecentRecord<int> record(3);
  EXPECT_TRUE(record.empty());
  for (int i = 1; i <= 2; ++i) record.Add(i);
  EXPECT_EQ(std::vector<int>(record.begin(), record.end()), (std::vector<int>{1, 2}));
  for (int i = 3; i <= 7; ++i) record.Add(i);
  EXPECT_EQ(std::vector<int>(record.begin(), record.end()), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(record.front(), 5);
  EXPECT_EQ(record.back(), 7);
  EXPECT_EQ(record.Total(), 7u);
}
