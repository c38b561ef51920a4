// The window of the configuration program (see form1.h).
//
// Sections: building the controls, start-up, the texts by number, tab pages and lists, the
// event handlers (plane type, unit, language, options, keys, fuel and load changes), Save,
// close, and the error routine. The lists, the tab strip and the check boxes report changes
// made by code as well as by the user; the start-up relies on this (the unit it selects
// reaches the three panels through the unit list's handler) and `gInitover` keeps the
// handlers that must not act during it quiet.
#include "config/ui/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

#include "config/ui/keybox.h"
#include "config/ui/tooltip.h"

namespace quenloft::ui {

namespace {

constexpr int kTabOptions = 1, kTabLoad = 2, kTabFuel = 3;   // tab numbers as the user counts them
constexpr int kCheckColumns[2] = {264, 384};
constexpr int kCheckRowTopPx = 32, kCheckRowStepPx = 24, kCheckRows = 8;
constexpr int kCloseQuestionText = 34;
constexpr const char* kNotSavedMark = " *";
constexpr const char* kUnitPounds = "lbs";   // the unit of every stored unit but "kg"

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The default message boxes of the window.
int ShowMessageBox(QWidget* parent, MessageKind kind, const QString& title, const QString& text) {
  switch (kind) {
    case kMessageQuestion:
      return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
                     QMessageBox::Yes
                 ? kAnswerYes
                 : kAnswerNo;
    case kMessageCritical:
      QMessageBox::critical(parent, title, text);
      return kAnswerOk;
    default:
      QMessageBox::information(parent, title, text);
      return kAnswerOk;
  }
}

// The program's icon: a white Q on a blue rounded square.
QIcon ProgramIcon() {
  constexpr int kIconPx = 32;
  QPixmap pixmap(kIconPx, kIconPx);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(30, 80, 170));
  painter.drawRoundedRect(QRect(1, 1, kIconPx - 2, kIconPx - 2), 6, 6);
  QFont letter;
  letter.setBold(true);
  letter.setPixelSize(22);
  painter.setFont(letter);
  painter.setPen(Qt::white);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, "Q");
  return QIcon(pixmap);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Building the controls
// ---------------------------------------------------------------------------------------------

form1::form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("form1");
  setWindowTitle("Form1");
  setFixedSize(kFormWidthPx, kFormHeightPx);
  setWindowIcon(ProgramIcon());
  mMessageBox = [this](MessageKind kind, const QString& title, const QString& text) {
    return ShowMessageBox(this, kind, title, text);
  };

  mBoxLanguage = new QComboBox(this);
  mBoxLanguage->setGeometry(16, 8, 129, 21);
  mBoxPlanetype = new QComboBox(this);
  mBoxPlanetype->setGeometry(152, 8, 121, 21);
  mBoxUnit = new QComboBox(this);
  mBoxUnit->setGeometry(280, 8, 121, 21);

  mTab1 = new QTabBar(this);
  mTab1->setGeometry(8, 32, 673, 24);
  for (const char* caption : {"TAB1", "TAB2", "TAB3"}) mTab1->addTab(caption);
  mTabBody = new QFrame(this);
  mTabBody->setFrameShape(QFrame::StyledPanel);
  mTabBody->setGeometry(8, 55, 673, 546);

  mFrame1 = new QGroupBox("Frame1", this);
  mFrame1->setGeometry(16, 56, 513, 337);
  mList1 = new QListWidget(mFrame1);
  mList1->setGeometry(8, 16, 217, 277);
  mText7 = new KeyBox(mFrame1);
  mText7->setReadOnly(true);
  mText7->setGeometry(8, 296, 217, 25);
  mLabel13 = new QLabel("Label13", mFrame1);
  mLabel13->setGeometry(232, 296, 129, 33);
  mLabel13->setWordWrap(true);
  for (int index = 0; index < kPanelOptionCount; ++index) {
    mCheck1[index] = new QCheckBox("Check1", mFrame1);
    mCheck1[index]->setGeometry(kCheckColumns[index / kCheckRows],
                                kCheckRowTopPx + kCheckRowStepPx * (index % kCheckRows), 120, 25);
    connect(mCheck1[index], &QCheckBox::toggled, this,
            [this, index](bool checked) { onCheckClick(index, checked); });
  }

  mFrame2 = new QFrame(this);
  mFrame2->setGeometry(16, 56, 657, 529);
  mVeskfuel1 = new Veskfuel(mPlanner, mFrame2);
  mVeskfuel1->move(24, 16);
  mFrame3 = new QFrame(this);
  mFrame3->setGeometry(16, 56, 657, 529);
  mVeskload1 = new Veskload(mShortBody, mFrame3);
  mVeskload1->move(8, 8);
  mZarnload1 = new Zarnload(mLongBody, mFrame3);
  mZarnload1->move(8, 16);
  mFrame1->hide();
  mFrame2->hide();

  mCommand1 = new QPushButton("Command1", this);
  mCommand1->setGeometry(512, 488, 105, 33);
  mCommand1->setEnabled(false);   // until the start-up has loaded the files
  mCommand1->raise();

  connect(mTab1, &QTabBar::currentChanged, this, [this] { onTabClick(); });
  connect(mBoxPlanetype, &QComboBox::currentIndexChanged, this, &form1::onPlanetypeClick);
  connect(mBoxUnit, &QComboBox::currentIndexChanged, this, &form1::onUnitClick);
  connect(mBoxLanguage, &QComboBox::currentIndexChanged, this, &form1::onLanguageClick);
  connect(mList1, &QListWidget::currentRowChanged, this, [this](int row) {
    int16_t ignored = 0;
    mText7->setText(Text(mKey.viewKey(row, ignored)));
  });
  mText7->keyUp = [this](int keyCode, int modifiers) { onKeyUp(keyCode, modifiers); };
  connect(mVeskfuel1, &Veskfuel::fuelChange, this, &form1::onFuelChange);
  connect(mVeskload1, &Veskload::loadChange, this, [this] { onLoadChange(*mVeskload1); });
  connect(mZarnload1, &Zarnload::change, this, [this] { onLoadChange(*mZarnload1); });
  connect(mCommand1, &QPushButton::clicked, this, &form1::onSave);
}

form1::~form1() { removeTooltipHook(); }

QWidget* form1::frame(int number) const {
  switch (number) {
    case 1: return mFrame1;
    case 2: return mFrame2;
    case 3: return mFrame3;
    default: return nullptr;
  }
}

QLineEdit* form1::text7() const { return mText7; }

// ---------------------------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------------------------

// After a missing text file (error 1) nothing of the files is loaded and gInitover stays
// False for the life of the window. After any start that could not read its settings (no text
// file, or a path of a plane type missing) Save stays disabled: the lists are empty and no unit
// was chosen, so it would write the loads and a load sheet in a unit the user did not choose
// over the saved ones.
void form1::Load() {
  int16_t error = 0;
  mVars.gNotSaved = false;
  mVars.gInitover = false;
  installTooltipHook();
  setTooltipMaxWidth(kTooltipWidthPx);
  mTab1->setCurrentIndex(kTabLoad - 1);
  bool settingsRead = initAll(error);
  if (error != kErrorTextFileMissing) {
    mKey.initAll(error);
    fillKeyList();
    loadPlaneType(error);
    mVars.gInitover = true;
  }
  mCommand1->setEnabled(settingsRead);
  if (error > 0) showError(error);
}

// The active plane type's station loads, fuel settings and panel options, onto the controls.
// The planner is handed the weight limit of the type's own body before its sliders are set (a
// load that reads back unchanged raises no change event, and the last one raised may be the
// other body's), so that the plan is worked out against the right limit; its results then go
// to the load panels once more, since sliders that keep their positions raise no fuel change.
void form1::loadPlaneType(int16_t& error) {
  mLoad.initAll(error);
  mVeskfuel1->setMaxFuelLoad(activeLoadPanel().model().MaxFuelLoad());
  mFuel.Init(mVars.gPlanetype, error);
  onFuelChange();
  mPanel.initAll(mVars.gPlanetype, error);
  for (int index = 0; index < kPanelOptionCount; ++index) {
    mCheck1[index]->setChecked(mPanel.checkbox(index) != 0);
  }
}

LoadPanel& form1::activeLoadPanel() const {
  if (IsLongBody(mVars.gPlanetype)) return *mZarnload1;
  return *mVeskload1;
}

bool form1::initAll(int16_t& error) {
  if (!mGlobal.readPathTables(mVars, mFuel, error)) return false;
  mPlanner.setFuelFile(mVars.gFuelFile[0]);
  initLanguageList(error);
  initPlanetypeList(error);
  bool unitKnown = initUnitList(error);
  if (mVars.gPlanetype >= 0 && mVars.gPlanetype < kPlaneTypes) {
    mPlanner.setFuelFile(mVars.gFuelFile[mVars.gPlanetype]);
  }
  initLanguage(error);
  // A stored unit the list does not know is reported once the texts are on the controls (a
  // missing one has already stopped them, as every missing value of the text file does).
  if (!unitKnown) error = kErrorTextMissing;
  int16_t copy = error;
  viewTab(copy);
  return true;
}

// Lists are filled quietly; selecting the active entry then runs its handler.
void form1::initLanguageList(int16_t& error) {
  {
    QSignalBlocker block(mBoxLanguage);
    mBoxLanguage->clear();
    for (const std::string& name : mGlobal.getLanguageList()) mBoxLanguage->addItem(Text(name));
    mBoxLanguage->setCurrentIndex(-1);
  }
  mVars.gLanguage = mGlobal.getActiveLanguage(error);
  mBoxLanguage->setCurrentIndex(mBoxLanguage->findText(Text(mVars.gLanguage), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void form1::initPlanetypeList(int16_t& error) {
  mVars.gPlanetype = mGlobal.getActivePlanetype(mVars.gPlanetype, error);
  {
    QSignalBlocker block(mBoxPlanetype);
    mBoxPlanetype->clear();
    for (int position = 0; position < kPlaneTypes; ++position) {
      mBoxPlanetype->addItem(Text(mGlobal.getPlanetypeName(PlaneTypeAtListPosition(position), error)));
    }
    mBoxPlanetype->setCurrentIndex(-1);
  }
  mBoxPlanetype->setCurrentIndex(ListPositionOfPlaneType(mVars.gPlanetype));
}

bool form1::initUnitList(int16_t& error) {
  {
    QSignalBlocker block(mBoxUnit);
    mBoxUnit->clear();
    mBoxUnit->addItems({kUnitPounds, "kg"});
    mBoxUnit->setCurrentIndex(-1);
  }
  std::string unit = mGlobal.getActiveUnit(error);
  int position = mBoxUnit->findText(Text(unit), Qt::MatchExactly | Qt::MatchCaseSensitive);
  bool known = position >= 0;
  // Any stored unit but "kg" means pounds, which the list then shows too, so that the panels
  // and the load sheet never disagree.
  if (!known) position = mBoxUnit->findText(kUnitPounds);
  mVars.gUnit = unit == "kg";
  mBoxUnit->setCurrentIndex(position);
  return known;
}

// The title only while no error stands; the texts only while none has come since.
void form1::initLanguage(int16_t& error) {
  mVars.gLanguage = mGlobal.getActiveLanguage(error);
  if (error < 1) setTitle(Text(mGlobal.getWindowTitle(mVars.gLanguage, error)));
  if (error >= 1) return;
  for (int number = 0; number <= kTextNumberMax; ++number) SetControltext(number, error);
  for (int number = 0; number <= kTextNumberMax; ++number) SetToolTip(number, error);
}

void form1::fillKeyList() {
  QSignalBlocker block(mList1);
  mList1->clear();
  for (int index = 0; index < kKeyFunctionCount; ++index) {
    mList1->addItem(Text(mKey.functionName(index)));
  }
}

// ---------------------------------------------------------------------------------------------
// Texts by number
// ---------------------------------------------------------------------------------------------

// What a text number is put on. Load-panel targets go to both bodies unless named "long".
enum TextTargetKind { kTargetNone, kTargetTab, kTargetFrame1, kTargetCheck, kTargetList1,
                      kTargetCommand1, kTargetKeyBox, kTargetBoxLanguage, kTargetBoxPlanetype,
                      kTargetBoxUnit, kTargetPaxTotal, kTargetCargo, kTargetLongCargo,
                      kTargetTight, kTargetValue, kTargetRandom, kTargetDefault, kTargetPax,
                      kTargetLongPax, kTargetFuel, kTargetHeadwind, kTargetTailwind };

struct TextTarget {
  TextTargetKind kind = kTargetNone;
  int index = 0;          // tab, check box, hold, zone, value box or planner text
  bool caption = true;    // "Control" + n has a place
  bool tooltip = true;    // "Tip" + n has a place
};

namespace {

// The text table of the window: numbers 0 to 65.
TextTarget TargetOfText(int number) {
  if (number >= 4 && number <= 19) return {kTargetCheck, number - 4};
  if (number >= 38 && number <= 41) return {kTargetPax, number - 38};
  if (number >= 61 && number <= 63) return {kTargetFuel, kTextWarning1 + number - 61};
  switch (number) {
    case 0: case 1: return {kTargetTab, number};
    case 50: return {kTargetTab, kTabFuel - 1, true, false};
    case 2: return {kTargetFrame1};
    case 20: return {kTargetList1, 0, false, true};
    case 21: return {kTargetCommand1};
    case 33: return {kTargetKeyBox};
    case 34: return {kTargetBoxLanguage, 0, false, true};
    case 35: return {kTargetBoxPlanetype, 0, false, true};
    case 36: return {kTargetBoxUnit, 0, false, true};
    case 23: return {kTargetPaxTotal};
    case 24: case 25: return {kTargetCargo, number - 24};
    case 46: case 47: return {kTargetLongCargo, number - 44};
    case 26: return {kTargetTight};
    case 27: return {kTargetValue, kBoxPaxWeight};
    case 28: return {kTargetValue, kBoxCargoWeight};
    case 29: return {kTargetValue, kBoxZeroFuel};
    case 30: return {kTargetValue, kBoxMaxTakeoff};
    case 31: return {kTargetValue, kBoxMaxZerofuel};
    case 32: return {kTargetValue, kBoxMaxFuelLoad};
    case 45: return {kTargetValue, kBoxMac};
    case 48: return {kTargetValue, kBoxFuelLoad};
    case 49: return {kTargetValue, kBoxTotalLoad};
    case 64: return {kTargetValue, kBoxTripFuel};
    case 65: return {kTargetValue, kBoxLanding};
    case 37: return {kTargetRandom};
    case 44: return {kTargetDefault};
    case 42: case 43: return {kTargetLongPax, number - 38};
    case 51: return {kTargetFuel, kTextDistance};
    case 52: return {kTargetFuel, kTextAltDistance};
    case 53: return {kTargetFuel, kTextTaxi};
    case 54: return {kTargetFuel, kTextWind};
    case 55: return {kTargetFuel, kTextHeight};
    case 56: return {kTargetFuel, kTextTotalFuel};
    case 57: return {kTargetHeadwind, 0, true, false};
    case 58: return {kTargetTailwind, 0, true, false};
    case 59: return {kTargetFuel, kTextHolding};
    case 60: return {kTargetFuel, kTextLanding};
    default: return {kTargetNone, 0, false, false};   // 3, 22
  }
}

// A caption or a tooltip of a load panel.
void ApplyToPanel(LoadPanel& panel, const TextTarget& target, bool tooltip, const QString& text) {
  switch (target.kind) {
    case kTargetPaxTotal:
      tooltip ? panel.setPaxTotalTooltip(text) : panel.setPaxTotalLabel(text);
      break;
    case kTargetCargo: case kTargetLongCargo:
      tooltip ? panel.setCargoTooltip(target.index, text) : panel.setCargoLabel(target.index, text);
      break;
    case kTargetPax: case kTargetLongPax:
      tooltip ? panel.setPaxTooltip(target.index, text) : panel.setPaxLabel(target.index, text);
      break;
    case kTargetTight:
      tooltip ? panel.setCargoCheckTightTooltip(text) : panel.setCargoCheckTightLabel(text);
      break;
    case kTargetValue:
      tooltip ? panel.setValueTooltip(static_cast<ValueBox>(target.index), text)
              : panel.setValueLabel(static_cast<ValueBox>(target.index), text);
      break;
    case kTargetRandom:
      tooltip ? panel.setRndButtonTooltip(text) : panel.setRndButtonLabel(text);
      break;
    case kTargetDefault:
      tooltip ? panel.setDefaultButtonTooltip(text) : panel.setDefaultButtonLabel(text);
      break;
    default:
      break;
  }
}

}  // namespace

void form1::SetControltext(int number, int16_t& error) {
  TextTarget target = TargetOfText(number);
  if (!target.caption) return;
  applyText(target, false, Text(mGlobal.getControlText(mVars.gLanguage, number, error)));
}

void form1::SetToolTip(int number, int16_t& error) {
  TextTarget target = TargetOfText(number);
  if (!target.tooltip) return;
  applyText(target, true, Text(mGlobal.getTooltipText(mVars.gLanguage, number, error)));
}

void form1::applyText(const TextTarget& target, bool tooltip, const QString& text) {
  auto put = [tooltip, &text](QWidget* widget, auto setCaption) {
    tooltip ? widget->setToolTip(text) : setCaption(text);
  };
  switch (target.kind) {
    case kTargetTab:
      tooltip ? mTab1->setTabToolTip(target.index, text) : mTab1->setTabText(target.index, text);
      break;
    case kTargetFrame1: put(mFrame1, [this](const QString& t) { mFrame1->setTitle(t); }); break;
    case kTargetCheck:
      put(mCheck1[target.index], [this, &target](const QString& t) { mCheck1[target.index]->setText(t); });
      break;
    case kTargetList1: mList1->setToolTip(text); break;
    case kTargetCommand1: put(mCommand1, [this](const QString& t) { mCommand1->setText(t); }); break;
    case kTargetKeyBox: tooltip ? mText7->setToolTip(text) : mLabel13->setText(text); break;
    case kTargetBoxLanguage: mBoxLanguage->setToolTip(text); break;
    case kTargetBoxPlanetype: mBoxPlanetype->setToolTip(text); break;
    case kTargetBoxUnit: mBoxUnit->setToolTip(text); break;
    case kTargetFuel:
      tooltip ? mVeskfuel1->setTooltip(static_cast<FuelText>(target.index), text)
              : mVeskfuel1->setLabel(static_cast<FuelText>(target.index), text);
      break;
    case kTargetHeadwind: mVeskfuel1->setLabelHeadwind(text); break;
    case kTargetTailwind: mVeskfuel1->setLabelTailwind(text); break;
    case kTargetLongCargo: case kTargetLongPax:
      ApplyToPanel(*mZarnload1, target, tooltip, text);
      break;
    default:
      ApplyToPanel(*mVeskload1, target, tooltip, text);
      ApplyToPanel(*mZarnload1, target, tooltip, text);
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Title, marker, tab pages and the plane-type list
// ---------------------------------------------------------------------------------------------

// The title ends in " *" exactly while changes are unsaved.
void form1::setTitle(const QString& title) {
  setWindowTitle(mVars.gNotSaved ? title + kNotSavedMark : title);
}

void form1::viewNotSaved(bool notSaved) {
  if (notSaved == mVars.gNotSaved) return;
  QString title = windowTitle();
  if (notSaved) {
    setWindowTitle(title + kNotSavedMark);
  } else {
    title.chop(static_cast<int>(std::char_traits<char>::length(kNotSavedMark)));
    setWindowTitle(title);
  }
  mVars.gNotSaved = notSaved;
}

void form1::disablePlaneSelect() { mBoxPlanetype->setEnabled(false); }
void form1::enablePlaneSelect() { mBoxPlanetype->setEnabled(true); }

// The option page is not offered: its tab says so and goes back to the load page.
void form1::viewTab(int16_t&) {
  switch (mTab1->currentIndex() + 1) {
    case kTabOptions:
      mMessageBox(kMessageInformation, kProgramName, kNotProvidedText);
      mTab1->setCurrentIndex(kTabLoad - 1);
      break;
    case kTabLoad:
      mFrame1->hide();
      mFrame2->hide();
      mFrame3->show();
      if (mVars.gPlanetype == 0 || mVars.gPlanetype == 2) {
        mVeskload1->show();
        mZarnload1->hide();
      } else if (mVars.gPlanetype == 1 || mVars.gPlanetype == 3) {
        mVeskload1->hide();
        mZarnload1->show();
      }
      break;
    case kTabFuel:
      mFrame1->hide();
      mFrame3->hide();
      mFrame2->show();
      mVeskfuel1->show();
      break;
    default:
      break;
  }
  mCommand1->raise();
}

void form1::saveActivePlaneType(int16_t planeType, int16_t& error) {
  mGlobal.saveActivePlaneType(planeType, error);
  mVars.gPlanetype = planeType;
  if (planeType >= 0 && planeType < kPlaneTypes) mPlanner.setFuelFile(mVars.gFuelFile[planeType]);
}

void form1::saveActiveUnit(const QString& unit, int16_t& error) {
  mGlobal.saveActiveUnit(unit.toStdString(), error);
  mVars.gUnit = unit == "kg";
  bool pounds = unit != "kg";
  mVeskload1->setUnitLbs(pounds);
  mZarnload1->setUnitLbs(pounds);
  mVeskfuel1->setUnitLbs(pounds);
}

// ---------------------------------------------------------------------------------------------
// Event handlers
// ---------------------------------------------------------------------------------------------

void form1::onTabClick() {
  int16_t error = 0;
  viewTab(error);
  if (error > 0) showError(error);
}

// Only once the start-up is over; the panels of the new type are loaded with the marker
// held off, so their change notices neither mark nor lock anything.
void form1::onPlanetypeClick(int position) {
  if (!mVars.gInitover) return;
  int16_t error = 0;
  mVars.gInitover = false;
  if (position >= 0) saveActivePlaneType(PlaneTypeAtListPosition(position), error);
  viewTab(error);
  loadPlaneType(error);
  mVars.gInitover = true;
  if (error > 0) showError(error);
}

void form1::onUnitClick(int position) {
  if (position < 0) return;
  int16_t error = 0;
  saveActiveUnit(mBoxUnit->itemText(position), error);
  if (error > 0) showError(error);
}

void form1::onLanguageClick(int position) {
  if (position < 0) return;
  int16_t error = 0;
  mGlobal.saveLanguage(mBoxLanguage->itemText(position).toStdString(), error);
  initLanguage(error);
  if (error > 0) showError(error);
}

void form1::onCheckClick(int index, bool checked) {
  mPanel.setCheckbox(index, checked);
  if (mVars.gInitover) viewNotSaved(true);
}

void form1::onKeyUp(int keyCode, int modifiers) {
  int16_t error = 0;
  std::optional<std::string> text = mKey.assignKey(mList1->currentRow(), keyCode, modifiers, error);
  if (text) mText7->setText(Text(*text));
  if (error > 0) showError(error);
  viewNotSaved(true);
}

// The planner's take-off fuel (total less taxi), trip and landing fuel go to both bodies.
void form1::onFuelChange() {
  float takeOffFuel = mPlanner.FuelTotalLbs() - mPlanner.TaxiFuel();
  for (LoadPanel* panel : {static_cast<LoadPanel*>(mVeskload1), static_cast<LoadPanel*>(mZarnload1)}) {
    panel->setFuelLoad(takeOffFuel);
    panel->setTripFuel(mPlanner.TripFuel());
    panel->setLandingFuel(mPlanner.LandingFuel());
  }
  afterEdit();
}

void form1::onLoadChange(LoadPanel& panel) {
  mVeskfuel1->setMaxFuelLoad(panel.model().MaxFuelLoad());
  afterEdit();
}

// A load or fuel change after the start-up marks the window and locks the plane type.
void form1::afterEdit() {
  if (!mVars.gInitover) return;
  viewNotSaved(true);
  disablePlaneSelect();
}

// ---------------------------------------------------------------------------------------------
// Save and close
// ---------------------------------------------------------------------------------------------

// Every step runs whatever the earlier ones gave, and the last failure is the one reported.
// What stays unsaved is what a failed write left behind: loads or fuel positions keep the
// marker and the plane-type list locked (a type change would drop them), options or keys
// keep the marker. A line missing from the aircraft file or a load sheet that cannot be
// written leaves nothing unsaved that another Save could store.
void form1::onSave() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  int16_t options = 0, keys = 0, loads = 0, fuel = 0;
  mPanel.saveSetup(options);
  mKey.saveAll(keys);
  mLoad.saveSetup(loads);
  mFuel.saveSetup(mVars.gPlanetype, fuel);
  int16_t error = 0;
  for (int16_t step : {options, keys, loads, fuel}) {
    if (step > 0) error = step;
  }
  mLoad.generateLoadSheet(error);
  bool loadsUnsaved = loads == kErrorStationWrite || fuel == kErrorOptionWrite;
  bool settingsUnsaved = options == kErrorOptionWrite || keys == kErrorTextWrite;
  if (!loadsUnsaved && !settingsUnsaved) viewNotSaved(false);
  if (!loadsUnsaved) enablePlaneSelect();
  QApplication::restoreOverrideCursor();
  if (error == kErrorTextFileMissing) {
    showLoadSheetError();
  } else if (error > 0) {
    showError(error);
  }
}

int form1::MsgBoxChancelChanges() {
  int16_t ignored = 0;
  QString question = Text(mGlobal.getControlText(mVars.gLanguage, kCloseQuestionText, ignored));
  return mMessageBox(kMessageQuestion, kProgramName, question);
}

void form1::closeEvent(QCloseEvent* event) {
  if (mVars.gNotSaved && MsgBoxChancelChanges() == kAnswerNo) {
    event->ignore();
    return;
  }
  removeTooltipHook();
  event->accept();
}

// ---------------------------------------------------------------------------------------------
// Error routine
// ---------------------------------------------------------------------------------------------

void form1::showError(int16_t number) {
  mMessageBox(kMessageCritical, "Error", Text(mGlobal.errorMessage(mVars.gLanguage, number)));
}

// Error 1 of a Save is the load sheet's, not the missing text file's: its text is the
// language's "Error1", else a built-in one.
void form1::showLoadSheetError() {
  int16_t ignored = 0;
  std::string text = mGlobal.getErrorText(mVars.gLanguage, kErrorTextFileMissing, ignored);
  if (text.empty()) text = BuiltInErrorText(kErrorTextFileMissing);
  mMessageBox(kMessageCritical, "Error",
              Text("Error" + std::to_string(kErrorTextFileMissing) + "   " + text));
}

}  // namespace quenloft::ui
