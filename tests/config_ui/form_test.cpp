// The window on the sample files: start-up, plane type, load and fuel controls, Save, the
// close question and the error routine. Message boxes are answered by the test.
#include <gtest/gtest.h>

#include "application.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "config/model/conversion.h"
#include "config/model/inifile.h"
#include "config/ui/form1.h"

using namespace quenloft;
using namespace quenloft::ui;

namespace {

struct Message {
  MessageKind kind;
  QString title, text;
};

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quenloft_test::EnsureApplication();
    mFolder = std::filesystem::temp_directory_path() /
              ("quenloft_ui_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(mFolder);
    std::filesystem::copy(std::filesystem::path(SKARN_SOURCE_DIR) / "data" / "quenloft", mFolder,
                          std::filesystem::copy_options::recursive);
    SetProgramFolder(mFolder);
  }
  void TearDown() override {
    window.reset();
    std::filesystem::remove_all(mFolder);
  }

  // The window after its start-up, with message boxes recorded and answered.
  form1& start() {
    window = std::make_unique<form1>();
    window->setMessageBox([this](MessageKind kind, const QString& title, const QString& text) {
      messages.push_back({kind, title, text});
      return answer;
    });
    window->Load();
    window->show();
    return *window;
  }
  std::string read(const std::string& name) {
    std::ifstream in(mFolder / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Replaces the first `from` in a file of the folder by `to`.
  void edit(const std::string& name, const std::string& from, const std::string& to) {
    std::string text = read(name);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << name << ": " << from;
    text.replace(at, from.size(), to);
    std::ofstream(mFolder / name, std::ios::binary) << text;
  }
  bool titleMarked() const { return window->windowTitle().endsWith(" *"); }

  std::filesystem::path mFolder;
  std::unique_ptr<form1> window;
  std::vector<Message> messages;
  int answer = kAnswerOk;
};

// What of a control's caption does not fit it, in words; empty when it fits. A label's
// text must fit inside its frame and margins on one line (a word-wrapped label: in its height),
// a button's or check box's text beside its bevel or indicator, every tab's text on its tab
// with all tabs on the strip, a frame's title on the frame, every list entry in the list's
// text field.
std::string CaptionOverflow(QWidget* widget) {
  auto describe = [widget](const QString& text, int need, int room) {
    return std::string(widget->metaObject()->className()) + " \"" + text.toStdString() +
           "\" needs " + std::to_string(need) + " px, has " + std::to_string(room);
  };
  QFontMetrics metrics = widget->fontMetrics();
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text().isEmpty()) return {};
    QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(),
                                                               label->margin(), label->margin()));
    if (label->wordWrap()) {
      int need = label->heightForWidth(label->width());
      return need > label->height() ? describe(label->text(), need, label->height()) : "";
    }
    int need = metrics.horizontalAdvance(label->text());
    if (need > room.width()) return describe(label->text(), need, room.width());
    if (metrics.height() > room.height()) return describe(label->text(), metrics.height(), room.height());
    return {};
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (button->text().isEmpty()) return {};
    QSize need = button->sizeHint();
    return need.width() > button->width() ? describe(button->text(), need.width(), button->width()) : "";
  }
  if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
    for (int tab = 0; tab < tabs->count(); ++tab) {
      QRect place = tabs->tabRect(tab);
      int need = metrics.horizontalAdvance(tabs->tabText(tab));
      if (need > place.width() || place.right() >= tabs->width()) {
        return describe(tabs->tabText(tab), need, place.width());
      }
    }
    return {};
  }
  if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
    int need = metrics.horizontalAdvance(frame->title());
    return need > frame->width() ? describe(frame->title(), need, frame->width()) : "";
  }
  if (auto* list = qobject_cast<QComboBox*>(widget)) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    int room = list->style()
                   ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
                   .width();
    for (int item = 0; item < list->count(); ++item) {
      int need = metrics.horizontalAdvance(list->itemText(item));
      if (need > room) return describe(list->itemText(item), need, room);
    }
  }
  return {};
}

}  // namespace

// Every caption of every language fits its control, on every page and both load panels
// (shown or not), the fuel planner's warnings included.
TEST_F(FormTest, EveryCaptionOfEveryLanguageFitsItsControl) {
  form1& form = start();
  ASSERT_GE(form.boxLanguage()->count(), 2);
  for (int language = 0; language < form.boxLanguage()->count(); ++language) {
    form.boxLanguage()->setCurrentIndex(language);
    SCOPED_TRACE(form.boxLanguage()->currentText().toStdString());
    ASSERT_TRUE(messages.empty()) << messages.front().text.toStdString();
    int measured = 0;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
      std::string overflow = CaptionOverflow(widget);
      EXPECT_EQ(overflow, "");
      ++measured;
    }
    EXPECT_GT(measured, 100);
  }
}

TEST_F(FormTest, StartsOnTheSampleFilesWithoutError) {
  form1& form = start();
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  EXPECT_EQ(form.windowTitle(), "Quenloft 1.0.6");
  EXPECT_EQ(form.boxLanguage()->currentText(), "English");
  EXPECT_EQ(form.boxPlanetype()->currentText(), "Vesk 100");
  EXPECT_EQ(form.boxUnit()->currentText(), "kg");
  EXPECT_EQ(form.command1()->text(), "Save");
  EXPECT_EQ(form.tab1()->currentIndex(), 1);
  EXPECT_TRUE(form.veskload1()->isVisible());
  EXPECT_FALSE(form.zarnload1()->isVisible());
  // The sample Vesk load, shown in kilograms: 59 passengers, 68707 lb = 31165 kg.
  EXPECT_EQ(form.veskload1()->model().PaxTotal(), 59);
  EXPECT_EQ(form.veskload1()->valueBox(kBoxZeroFuel)->text(), "31165");
  EXPECT_TRUE(form.vars().gInitover);
  EXPECT_FALSE(titleMarked());
  EXPECT_TRUE(form.boxPlanetype()->isEnabled());
}

TEST_F(FormTest, StartWithoutTextFileReportsErrorOneAndLoadsNothing) {
  std::filesystem::remove(mFolder / "Quenloft.ini");
  form1& form = start();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, kMessageCritical);
  EXPECT_EQ(messages[0].title, "Error");
  EXPECT_EQ(messages[0].text, "Error1   Quenloft.ini File not found.");
  EXPECT_EQ(form.boxLanguage()->count(), 0);
  EXPECT_EQ(form.boxPlanetype()->count(), 0);
  EXPECT_EQ(form.command1()->text(), "Command1");
  EXPECT_FALSE(form.vars().gInitover);
  EXPECT_EQ(form.veskload1()->model().PaxTotal(), 0);
  EXPECT_EQ(form.list1()->count(), 0);

  // Without a finished start-up a load change marks nothing.
  form.veskload1()->zoneBar(0)->setValue(3);
  EXPECT_FALSE(titleMarked());
}

// A start that could not read its settings (no text file, or a path of a plane type missing)
// shows nothing of them: there is nothing to save, so Save cannot be used and leaves the files
// (an earlier load sheet above all, which it would overwrite with an empty one in the wrong
// unit) as they are.
TEST_F(FormTest, SaveIsNotPossibleAfterAFailedStart) {
  struct Case {
    const char* name;
    std::function<void()> breakFiles;
    const char* message;
  };
  const Case kCases[] = {
      {"no text file", [this] { std::filesystem::remove(mFolder / "Quenloft.ini"); }, "Error1   "},
      {"no Path of the Zarn", [this] { edit("setup.ini", "Path=\\aircraft\\Zarn\\aircraft.cfg\r\n", ""); },
       "Error6   "},
      {"no FuelFile of the Zarn", [this] { edit("setup.ini", "FuelFile=\\fuel\\Zarn_fuel.ini\r\n", ""); },
       "Error6   "},
      {"no LoadSheetPath of the Vesk", [this] { edit("setup.ini", "LoadSheetPath=\\loadsheet\\short.txt\r\n", ""); },
       "Error6   "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    messages.clear();
    c.breakFiles();
    std::ofstream(mFolder / "loadsheet" / "short.htm", std::ios::binary) << "last sheet";
    std::string aircraft = read("aircraft/Vesk/aircraft.cfg");
    std::string settings = read("setup.ini");
    form1& form = start();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(c.message)) << messages[0].text.toStdString();
    messages.clear();
    EXPECT_FALSE(form.command1()->isEnabled());
    form.command1()->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(read("loadsheet/short.htm"), "last sheet");
    EXPECT_EQ(read("aircraft/Vesk/aircraft.cfg"), aircraft);
    EXPECT_EQ(read("setup.ini"), settings);
  }
}

TEST_F(FormTest, PlaneTypeChangeWritesTheTypeAndShowsTheLongBody) {
  form1& form = start();
  form.boxPlanetype()->setCurrentIndex(2);   // list position 2 is plane type 1
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(form.vars().gPlanetype, 1);
  EXPECT_NE(read("Quenloft.ini").find("Active=Type1\r\n"), std::string::npos);
  EXPECT_TRUE(form.zarnload1()->isVisible());
  EXPECT_FALSE(form.veskload1()->isVisible());
  EXPECT_EQ(form.zarnload1()->model().PaxTotal(), 90);   // the sample Zarn load
  EXPECT_EQ(form.veskfuel1()->model().FuelFile(), "\\fuel\\Zarn_fuel.ini");
  EXPECT_FALSE(titleMarked());
  EXPECT_TRUE(form.boxPlanetype()->isEnabled());
}

TEST_F(FormTest, MovingAZoneOrHoldBarChangesTheWeightsShown) {
  form1& form = start();
  LoadPanel& panel = *form.veskload1();
  QString paxWeight = panel.valueBox(kBoxPaxWeight)->text();
  QString zeroFuel = panel.valueBox(kBoxZeroFuel)->text();
  panel.zoneBar(0)->setValue(10);
  EXPECT_EQ(panel.zoneCount(0)->text(), "10");
  EXPECT_TRUE(panel.seatShown(9));
  EXPECT_FALSE(panel.seatShown(10));
  EXPECT_TRUE(panel.seatShown(15));    // the first seat of zone B
  EXPECT_NE(panel.valueBox(kBoxPaxWeight)->text(), paxWeight);
  EXPECT_NE(panel.valueBox(kBoxZeroFuel)->text(), zeroFuel);
  EXPECT_TRUE(titleMarked());
  EXPECT_FALSE(form.boxPlanetype()->isEnabled());

  QString cargo = panel.valueBox(kBoxCargoWeight)->text();
  panel.holdBar(1)->setValue(500);
  EXPECT_EQ(panel.holdFill(1)->value(), 50);
  EXPECT_EQ(panel.holdWeight(1)->text(), "868.5");   // 500 x 3829.3904 lb / 1000 in kg
  EXPECT_NE(panel.valueBox(kBoxCargoWeight)->text(), cargo);

  // Beyond the zero-fuel limit the box turns light red.
  for (int zone = 0; zone < 4; ++zone) panel.zoneBar(zone)->setValue(25);
  panel.holdBar(0)->setValue(1000);
  panel.holdBar(1)->setValue(1000);
  EXPECT_EQ(panel.valueBox(kBoxZeroFuel)->palette().color(QPalette::Base), LoadWarningColour());
}

TEST_F(FormTest, FuelPlannerShowsAndClearsItsWarnings) {
  form1& form = start();
  ui::Veskfuel& fuel = *form.veskfuel1();
  fuel.slider(kSliderTaxi)->setValue(16);
  fuel.slider(kSliderHolding)->setValue(25);
  fuel.slider(kSliderLanding)->setValue(25);
  EXPECT_TRUE(fuel.warningLabel(1)->isVisibleTo(&fuel));   // above the short body's tanks
  EXPECT_TRUE(fuel.totalFuel()->text().startsWith("Warning"));
  EXPECT_EQ(fuel.gauge()->value(), 100);
  EXPECT_EQ(fuel.gauge()->palette().color(QPalette::Highlight), FuelGaugeColour(true));
  EXPECT_TRUE(fuel.warningPicture()->isVisibleTo(&fuel));
  // The load controls get the planner's total (0 while it warns) less the taxi fuel.
  EXPECT_EQ(form.veskload1()->valueBox(kBoxFuelLoad)->text(),
            QString::number(-CConversion::wholelb2kg(static_cast<int32_t>(fuel.model().TaxiFuel()))));

  for (FuelSlider slider : {kSliderTaxi, kSliderHolding, kSliderLanding}) {
    fuel.slider(slider)->setValue(0);
  }
  EXPECT_FALSE(fuel.warningLabel(1)->isVisibleTo(&fuel));
  EXPECT_FALSE(fuel.warningPicture()->isVisibleTo(&fuel));
  EXPECT_EQ(fuel.gauge()->palette().color(QPalette::Highlight), FuelGaugeColour(false));
  EXPECT_EQ(fuel.totalFuel()->text().toStdString(), fuel.model().view().txtFuel);
  EXPECT_FALSE(fuel.totalFuel()->text().startsWith("Warning"));
  EXPECT_TRUE(titleMarked());
}

TEST_F(FormTest, SaveWritesOnlyTheStationValuesAndTheLoadSheet) {
  std::string before = read("aircraft/Vesk/aircraft.cfg");
  form1& form = start();
  form.veskload1()->zoneBar(0)->setValue(10);
  form.command1()->click();
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();

  std::string expected = before;
  size_t at = expected.find("station_load.5 = 1296,");
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, 22, "station_load.5 = 1852,");   // 10 x 185.1864 lb
  EXPECT_EQ(read("aircraft/Vesk/aircraft.cfg"), expected);

  std::string sheet = read("loadsheet/short.htm");
  EXPECT_NE(sheet.find("10/18/23/11"), std::string::npos);
  EXPECT_NE(sheet.find("KILOS"), std::string::npos);
  EXPECT_EQ(sheet.find("varPax"), std::string::npos);
  EXPECT_NE(read("loadsheet/short.txt").find("varPaxTotal"), std::string::npos);
  EXPECT_FALSE(titleMarked());
  EXPECT_TRUE(form.boxPlanetype()->isEnabled());
}

// A Save whose failure leaves nothing that another Save could store (a station line missing
// from the aircraft file, a load sheet that cannot be written or written without the fuel
// plan) is reported, clears the marker and frees the plane-type list.
TEST_F(FormTest, FailedSaveWithNothingLeftUnsavedClearsTheMarker) {
  struct Case {
    const char* name;
    std::function<void(form1&, const std::filesystem::path&)> spoil;
    const char* message;
  };
  const Case kCases[] = {
      {"station line missing",
       [](form1&, const std::filesystem::path& folder) {
         std::filesystem::path file = folder / "aircraft" / "Vesk" / "aircraft.cfg";
         std::ifstream in(file, std::ios::binary);
         std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         in.close();
         text.replace(text.find("station_load.6"), 14, "; removed line");
         std::ofstream(file, std::ios::binary) << text;
       },
       "Error6   A path or a station load is missing."},
      {"load sheet not writable",
       [](form1&, const std::filesystem::path& folder) {
         std::filesystem::create_directory(folder / "loadsheet" / "short.htm");
       },
       "Error1   The load sheet could not be read or written."},
      {"fuel plan warns",
       [](form1& form, const std::filesystem::path&) {
         form.veskfuel1()->slider(kSliderHolding)->setValue(25);   // beyond the short body's tanks
         form.veskfuel1()->slider(kSliderLanding)->setValue(25);
       },
       "Error9   The fuel plan shows a warning: the load sheet was written without its fuel "
       "figures."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    form1& form = start();
    c.spoil(form, mFolder);
    form.veskload1()->zoneBar(1)->setValue(2);
    ASSERT_FALSE(form.boxPlanetype()->isEnabled());
    form.command1()->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.toStdString(), c.message);
    EXPECT_FALSE(titleMarked());
    EXPECT_TRUE(form.boxPlanetype()->isEnabled());
    messages.clear();
    TearDown();
  }
}

// A write that fails leaves the loads unsaved: the marker stays and the plane type stays
// locked until a Save stores them.
TEST_F(FormTest, FailedWriteKeepsTheMarkerUntilASaveStoresTheLoads) {
  form1& form = start();
  // The aircraft file is saved through a temporary file beside it; a folder in its place
  // makes the write fail.
  std::filesystem::path blocker =
      mFolder / "aircraft" / "Vesk" / ("aircraft.cfg.tmp" + std::to_string(::getpid()));
  std::filesystem::create_directory(blocker);
  form.veskload1()->zoneBar(1)->setValue(2);
  form.command1()->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Error7   The aircraft configuration could not be written.");
  EXPECT_TRUE(titleMarked());
  EXPECT_FALSE(form.boxPlanetype()->isEnabled());

  std::filesystem::remove(blocker);
  form.command1()->click();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(titleMarked());
  EXPECT_TRUE(form.boxPlanetype()->isEnabled());
  EXPECT_NE(read("aircraft/Vesk/aircraft.cfg").find("station_load.6 = 370,"), std::string::npos);
}

TEST_F(FormTest, CloseAsksOnlyWhileChangesAreUnsaved) {
  form1& form = start();
  form.veskload1()->holdBar(0)->setValue(100);
  answer = kAnswerNo;
  EXPECT_FALSE(form.close());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, kMessageQuestion);
  EXPECT_EQ(messages[0].title, "Quenloft");
  EXPECT_EQ(messages[0].text, "There are changes that are not saved. Close anyway?");
  EXPECT_TRUE(form.isVisible());

  answer = kAnswerYes;
  EXPECT_TRUE(form.close());
  EXPECT_EQ(messages.size(), 2u);

  // Nothing unsaved: no question.
  messages.clear();
  form1& again = start();
  EXPECT_TRUE(again.close());
  EXPECT_TRUE(messages.empty());
}

TEST_F(FormTest, OptionTabIsNotOfferedAndReturnsToTheLoadPage) {
  form1& form = start();
  form.tab1()->setCurrentIndex(0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, kNotProvidedText);
  EXPECT_EQ(form.tab1()->currentIndex(), 1);
  EXPECT_TRUE(form.frame(3)->isVisible());
  EXPECT_FALSE(form.frame(1)->isVisible());

  form.tab1()->setCurrentIndex(2);
  EXPECT_TRUE(form.frame(2)->isVisible());
  EXPECT_FALSE(form.frame(3)->isVisible());
}

TEST_F(FormTest, UnitAndLanguageChangesAreWrittenAtOnce) {
  form1& form = start();
  form.veskload1()->zoneBar(0)->setValue(1);   // unsaved: the marker must survive the language
  form.boxUnit()->setCurrentIndex(0);
  EXPECT_FALSE(form.vars().gUnit);
  EXPECT_TRUE(form.veskload1()->model().UnitLbs());
  EXPECT_EQ(form.veskload1()->valueBox(kBoxMaxTakeoff)->text(), "83764");
  EXPECT_NE(read("Quenloft.ini").find("[Unit]\r\nActive=lbs\r\n"), std::string::npos);

  form.boxLanguage()->setCurrentIndex(1);
  EXPECT_EQ(form.command1()->text(), "Speichern");
  EXPECT_EQ(form.windowTitle(), "Quenloft 1.0.6 *");
  EXPECT_NE(read("Quenloft.ini").find("Active=Deutsch\r\n"), std::string::npos);
  form.command1()->click();
  EXPECT_EQ(form.windowTitle(), "Quenloft 1.0.6");
}

TEST_F(FormTest, OptionBoxesAndKeysComeFromTheSetupFile) {
  form1& form = start();
  EXPECT_TRUE(form.check1(0)->isChecked());
  EXPECT_FALSE(form.check1(1)->isChecked());
  EXPECT_EQ(form.list1()->count(), kKeyFunctionCount);
  form.list1()->setCurrentRow(0);
  EXPECT_EQ(form.text7()->text(), "[CTRL] + [ALT] + F1");
  form.check1(1)->click();
  EXPECT_TRUE(titleMarked());
  EXPECT_TRUE(form.boxPlanetype()->isEnabled());   // options do not lock the plane type
}

// The planner checks the fuel against the weight limit of the plane type shown, however often
// the type changes and whether or not the loads of the type changed on the way.
TEST_F(FormTest, PlaneTypeRoundTripKeepsTheShownTypesWeightLimit) {
  edit("Quenloft.ini", "Active=Type0", "Active=Type2");
  edit("aircraft/Tolk/aircraft.cfg", "station_load.3 = 2302,", "station_load.3 = 7000,");
  form1& form = start();
  ui::Veskfuel& fuel = *form.veskfuel1();
  ASSERT_EQ(form.vars().gPlanetype, 2);
  float tolkLimit = form.veskload1()->model().MaxFuelLoad();
  ASSERT_GT(fuel.model().warningCode() & 2, 0) << "the sample plan must exceed the Tolk limit";
  ASSERT_LT(tolkLimit, form.zarnload1()->model().MaxFuelLoad());

  form.boxPlanetype()->setCurrentIndex(2);   // Zarn
  ASSERT_EQ(form.vars().gPlanetype, 1);
  EXPECT_EQ(fuel.model().MaxFuelLoad(), form.zarnload1()->model().MaxFuelLoad());
  form.boxPlanetype()->setCurrentIndex(1);   // Tolk again
  ASSERT_EQ(form.vars().gPlanetype, 2);
  EXPECT_EQ(fuel.model().MaxFuelLoad(), tolkLimit);
  EXPECT_GT(fuel.model().warningCode() & 2, 0);
  EXPECT_TRUE(fuel.warningLabel(2)->isVisibleTo(&fuel));
  EXPECT_TRUE(messages.empty());
}

// After a plane-type round trip the load page shows what a fresh start on that type shows:
// the fuel plan is worked out against the type's own weight limit and reaches the load panels,
// whether or not a slider moved on the way.
TEST_F(FormTest, PlaneTypeRoundTripShowsTheFreshStartsFuelAndWeights) {
  edit("Quenloft.ini", "Active=Type0", "Active=Type2");
  struct Shown {
    QString fuelLoad, totalLoad;
    QColor totalLoadColour;
    bool operator==(const Shown&) const = default;
  };
  auto shown = [](form1& form) {
    QLineEdit* total = form.veskload1()->valueBox(kBoxTotalLoad);
    return Shown{form.veskload1()->valueBox(kBoxFuelLoad)->text(), total->text(),
                 total->palette().color(QPalette::Base)};
  };
  Shown fresh = shown(start());
  window.reset();
  edit("Quenloft.ini", "Active=Type2", "Active=Type0");   // the trip starts on the Vesk

  struct Case {
    const char* name;
    std::vector<int> positions;   // plane-type list positions chosen in turn
  };
  const Case kCases[] = {
      {"Tolk, Zarn, Tolk", {1, 2, 1}},
      {"Vesk, then Tolk", {1}},
      {"Zarnex, then Tolk", {3, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    form1& form = start();
    for (int position : c.positions) form.boxPlanetype()->setCurrentIndex(position);
    ASSERT_EQ(form.vars().gPlanetype, 2);
    Shown after = shown(form);
    EXPECT_EQ(after.fuelLoad.toStdString(), fresh.fuelLoad.toStdString());
    EXPECT_EQ(after.totalLoad.toStdString(), fresh.totalLoad.toStdString());
    EXPECT_EQ(after.totalLoadColour.name().toStdString(), fresh.totalLoadColour.name().toStdString());
    EXPECT_TRUE(messages.empty());
    window.reset();
  }
}

// Any stored unit but "kg" means pounds: the unit list, the load panels, the fuel planner and
// the load sheet all say pounds, and a unit the list does not know is reported.
TEST_F(FormTest, AnUnknownStoredUnitIsShownAndPrintedAsPounds) {
  for (const char* stored : {"KG", "kilograms", ""}) {
    SCOPED_TRACE(stored);
    TearDown();
    SetUp();
    messages.clear();
    edit("Quenloft.ini", "[Unit]\r\nActive=kg", std::string("[Unit]\r\nActive=") + stored);
    form1& form = start();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("Error2   ")) << messages[0].text.toStdString();
    EXPECT_EQ(form.boxUnit()->currentText(), "lbs");
    EXPECT_FALSE(form.vars().gUnit);
    EXPECT_TRUE(form.veskload1()->model().UnitLbs());
    EXPECT_TRUE(form.zarnload1()->model().UnitLbs());
    EXPECT_EQ(form.veskload1()->valueBox(kBoxMaxTakeoff)->text(), "83764");
    EXPECT_NE(read("Quenloft.ini").find("[Unit]\r\nActive=lbs\r\n"), std::string::npos);
    messages.clear();
    form.command1()->click();
    EXPECT_NE(read("loadsheet/short.htm").find("All weights in POUNDS"), std::string::npos);
  }
}
