// Multi-line tooltips: alignment marks, wrapping, placement and the take-over of the
// program's tooltip events.
#include <gtest/gtest.h>

#include "application.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QTabBar>
#include <QToolTip>

#include "config/ui/tooltip.h"

using namespace quenloft::ui;

namespace {

// Widgets, fonts and tooltip events need a QApplication, so each test makes sure of one before it
// starts. The hook belongs to the whole program, so it is removed after each test; left in place,
// it would make the next first install return false.
class TooltipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quenloft_test::EnsureApplication();
  }
  void TearDown() override { removeTooltipHook(); }
};

}  // namespace

TEST_F(TooltipTest, AlignmentMarksAreComparedWithoutCaseAndNotShown) {
  struct Case {
    const char* text;
    const char* shown;
    Qt::Alignment alignment;
  };
  // A mark is exactly three characters. "<R>" alone leaves an empty text, while an unknown letter
  // ("<x>") or a missing bracket ("<c") stays in the text and gives left alignment.
  const Case kCases[] = {
      {"<C>Centred", "Centred", Qt::AlignHCenter}, {"<c>x", "x", Qt::AlignHCenter},
      {"<r>Right", "Right", Qt::AlignRight},       {"<R>", "", Qt::AlignRight},
      {"<x>Other", "<x>Other", Qt::AlignLeft},     {"Plain", "Plain", Qt::AlignLeft},
      {"<c", "<c", Qt::AlignLeft},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    TooltipText split = SplitAlignmentMark(c.text);
    EXPECT_EQ(split.text, QString(c.shown));
    EXPECT_EQ(split.alignment, c.alignment);
  }
}

TEST_F(TooltipTest, LongTextWrapsWithinTheMaximumWidth) {
  QString text;
  while (text.size() < 1000) text += "wrapping words ";
  // The phrase is 15 characters long, so the loop stops at 67 phrases, 1005 characters, and the
  // cut brings the text to exactly 1000.
  text.truncate(1000);
  QFont font = QApplication::font("QStatusBar");
  QSize oneLine = MeasureTooltip("wrapping", font, 400);
  QSize wrapped = MeasureTooltip(text, font, 400);
  // The limit of 400 applies to the text alone; the border on both sides and 2 pixels of slack
  // come on top. The next check takes the same extras off the one-line height before comparing it
  // with the wrapped height.
  EXPECT_LE(wrapped.width(), 400 + 2 * kTooltipBorderPx + 2);
  EXPECT_GT(wrapped.height(), 3 * (oneLine.height() - 2 * kTooltipBorderPx - 2));
  // The mark takes no room; tabs are expanded.
  EXPECT_EQ(MeasureTooltip("<r>wrapping", font, 400), oneLine);
  EXPECT_GT(MeasureTooltip("a\tb", font, 400).width(), MeasureTooltip("a b", font, 400).width());
}

TEST_F(TooltipTest, PlacedCentredOnThePointerInsideItsScreen) {
  const QSize size(200, 40);
  const QRect left(0, 0, 1920, 1080);
  const QRect right(1920, 0, 1280, 1024);
  struct Case {
    QPoint pointer;
    QRect screen;
    int x;
  };
  // The left edge is the pointer less half the width, then held inside the screen: 960 - 100 =
  // 860, but 1900 - 100 = 1800 would end at 2000, so the edge moves back to 1920 - 200 = 1720. On
  // the second screen 1950 - 100 = 1850 is raised to 1920.
  const Case kCases[] = {
      {{960, 500}, left, 860},      // centred
      {{1900, 500}, left, 1720},    // right edge on the screen's right edge
      {{30, 500}, left, 0},         // left edge on the screen's left edge
      {{1950, 500}, right, 1920},   // the second screen's own left edge
      {{3190, 500}, right, 3000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pointer.x());
    EXPECT_EQ(PlaceTooltip(c.pointer, size, c.screen).x(), c.x);
  }
  EXPECT_EQ(PlaceTooltip({960, 500}, size, left).y(), 500 + kTooltipPointerGapPx);
  // Below the pointer the tooltip would end past 1070 + 40 = 1110, beyond the screen's 1080, so
  // its bottom edge goes to the pointer instead.
  EXPECT_EQ(PlaceTooltip({960, 1070}, size, left).y(), 1070 - 40);   // above near the bottom
}

TEST_F(TooltipTest, InstalledHookShowsTheProgramsTooltipsWrapped) {
  EXPECT_TRUE(installTooltipHook());
  EXPECT_FALSE(installTooltipHook());
  EXPECT_EQ(TooltipMaxWidth(), kTooltipUnlimitedWidth);
  setTooltipMaxWidth(400);

  QPushButton button("Save");
  QString tip = "<c>";
  for (int n = 0; n < 60; ++n) tip += "Saves the loads and the fuel plan. ";
  button.setToolTip(tip);
  button.show();
  QPoint pointer = button.mapToGlobal(QPoint(5, 5));
  QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), pointer);
  // sendEvent delivers the event before it returns, so the tooltip window can be looked at on the
  // next lines without running an event loop.
  QApplication::sendEvent(&button, &event);

  QWidget* shown = TooltipWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_LE(shown->width(), 404);
  EXPECT_GT(shown->height(), 40);
  EXPECT_GE(shown->x(), 0);

  removeTooltipHook();
  EXPECT_EQ(TooltipWindow(), nullptr);
  EXPECT_TRUE(installTooltipHook());
}

// A tab strip keeps a tooltip per tab rather than its own: the tab under the pointer gives
// the text, shown by the module like any other.
TEST_F(TooltipTest, TabTooltipsAreShownByTheModule) {
  installTooltipHook();
  setTooltipMaxWidth(400);
  QTabBar tabs;
  tabs.addTab("Load");
  tabs.addTab("Fuel");
  QString tip = "<c>";
  for (int n = 0; n < 30; ++n) tip += "Plans the fuel of the flight. ";
  tabs.setTabToolTip(1, tip);
  tabs.show();

  QPoint inside = tabs.tabRect(1).center();
  QHelpEvent event(QEvent::ToolTip, inside, tabs.mapToGlobal(inside));
  QApplication::sendEvent(&tabs, &event);
  QWidget* shown = TooltipWindow();
  ASSERT_NE(shown, nullptr);
  // Were the event passed on to the tab bar, Qt would show its own tooltip; this check tells the
  // two apart. The text is then compared without its first three characters, the "<c>" mark.
  EXPECT_FALSE(QToolTip::isVisible());
  EXPECT_EQ(ShownTooltipText(), tip.mid(3));
  EXPECT_LE(shown->width(), 400 + 2 * kTooltipBorderPx + 2);

  // A tab without a tooltip shows none.
  HideTooltip();
  // The earlier tooltip was hidden first, so a window found after this event could only come from
  // the tab without a tooltip.
  QPoint other = tabs.tabRect(0).center();
  QHelpEvent none(QEvent::ToolTip, other, tabs.mapToGlobal(other));
  QApplication::sendEvent(&tabs, &none);
  EXPECT_EQ(TooltipWindow(), nullptr);
  EXPECT_FALSE(QToolTip::isVisible());
}
