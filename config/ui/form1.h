// The window of the configuration program (form1).
//
// One fixed-size window: the language, plane-type and unit lists at the top, a tab strip
// with the panel-option page (not offered in this build), the load page with the load
// control of the active body length and the fuel page with the planner, and the Save button.
// The window owns the program's model objects (the two load controls, the planner and the
// classes that read and write the files) and plays the window's part of cGlobal: start-up,
// plane-type change, unsaved-changes marker, tab pages, texts by number, Save, the close
// question and the one error routine. Every user action carries one error code and reports
// it once at its end, in a message box with the numbered, translated text.
//
//   [English v] [Vesk 100 v] [kg v]
//   | Panel options | Load | Fuel |
//   +--------------------------------------------------------------+
//   |  load control of the active body, or the fuel planner        |
//   |                                                     [ Save ] |
//   +--------------------------------------------------------------+
//
// A failed Save is reported. The unsaved-changes marker stays only while a failed write left
// changes unsaved, and the plane-type list stays disabled only while those are loads or fuel
// positions, so that no unsaved entry can be lost by a later plane-type change or close.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "config/model/fuelplanner.h"
#include "config/model/fuelsettings.h"
#include "config/model/global.h"
#include "config/model/loadcontrol.h"
#include "config/model/panel.h"
#include "config/model/program.h"
#include "config/model/stationload.h"
#include "config/ui/fuelpanel.h"
#include "config/ui/loadpanel.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace quenloft::ui {

inline constexpr int kFormWidthPx = 683;
inline constexpr int kFormHeightPx = 606;
inline constexpr int kTooltipWidthPx = 400;
inline constexpr const char* kProgramName = "Quenloft";
inline constexpr const char* kNotProvidedText = "Function not provieded yet, see FMC MAINT page";

// Message boxes the window asks: what kind, and the answers they give.
enum MessageKind { kMessageInformation, kMessageCritical, kMessageQuestion };
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
using MessageBoxFunction = std::function<int(MessageKind, const QString& title, const QString& text)>;

class KeyBox;
struct TextTarget;

class form1 : public QWidget {
  Q_OBJECT

 public:
  explicit form1(QWidget* parent = nullptr);
  ~form1() override;

  // The start-up sequence of the window's Load.
  void Load();
  // Replaces the message boxes (tests answer them themselves).
  void setMessageBox(MessageBoxFunction show) { mMessageBox = std::move(show); }

  FormVariables& vars() { return mVars; }

  // Operations of cGlobal that act on the window.
  void viewNotSaved(bool notSaved);
  void disablePlaneSelect();
  void enablePlaneSelect();
  void showError(int16_t number);
  void showLoadSheetError();
  int MsgBoxChancelChanges();
  void SetControltext(int number, int16_t& error);
  void SetToolTip(int number, int16_t& error);

  // Child controls, for tests.
  QComboBox* boxLanguage() const { return mBoxLanguage; }
  QComboBox* boxPlanetype() const { return mBoxPlanetype; }
  QComboBox* boxUnit() const { return mBoxUnit; }
  QTabBar* tab1() const { return mTab1; }
  QPushButton* command1() const { return mCommand1; }
  Veskload* veskload1() const { return mVeskload1; }
  Zarnload* zarnload1() const { return mZarnload1; }
  Veskfuel* veskfuel1() const { return mVeskfuel1; }
  QWidget* frame(int number) const;
  QCheckBox* check1(int index) const { return mCheck1[index]; }
  QListWidget* list1() const { return mList1; }
  QLineEdit* text7() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Start-up parts of cGlobal.
  // False when the settings could not be read (the lists are then left empty).
  bool initAll(int16_t& error);
  void initLanguageList(int16_t& error);
  void initPlanetypeList(int16_t& error);
  // Selects the stored unit; a missing or unknown one means pounds, which is selected instead
  // (false then).
  bool initUnitList(int16_t& error);
  void initLanguage(int16_t& error);
  void viewTab(int16_t& error);
  void saveActivePlaneType(int16_t planeType, int16_t& error);
  void saveActiveUnit(const QString& unit, int16_t& error);
  void fillKeyList();
  void loadPlaneType(int16_t& error);
  LoadPanel& activeLoadPanel() const;
  void applyText(const TextTarget& target, bool tooltip, const QString& text);

  // Event handlers.
  void onTabClick();
  void onPlanetypeClick(int position);
  void onUnitClick(int position);
  void onLanguageClick(int position);
  void onCheckClick(int index, bool checked);
  void onKeyUp(int keyCode, int modifiers);
  void onFuelChange();
  void onLoadChange(LoadPanel& panel);
  void onSave();
  void afterEdit();
  void setTitle(const QString& title);

  FormVariables mVars;
  RandomSource mRandom;
  quenloft::Veskload mShortBody{mRandom};
  quenloft::Zarnload mLongBody{mRandom};
  quenloft::Veskfuel mPlanner;
  cGlobal mGlobal;
  cFuel mFuel{mPlanner};
  cLoad mLoad{mVars, mShortBody, mLongBody, mPlanner};
  cPanel mPanel{mShortBody};
  cKey mKey;
  MessageBoxFunction mMessageBox;

  QComboBox* mBoxLanguage = nullptr;
  QComboBox* mBoxPlanetype = nullptr;
  QComboBox* mBoxUnit = nullptr;
  QTabBar* mTab1 = nullptr;
  QFrame* mTabBody = nullptr;
  QGroupBox* mFrame1 = nullptr;
  QFrame* mFrame2 = nullptr;
  QFrame* mFrame3 = nullptr;
  QListWidget* mList1 = nullptr;
  KeyBox* mText7 = nullptr;
  QLabel* mLabel13 = nullptr;
  std::array<QCheckBox*, kPanelOptionCount> mCheck1{};
  Veskfuel* mVeskfuel1 = nullptr;
  Veskload* mVeskload1 = nullptr;
  Zarnload* mZarnload1 = nullptr;
  QPushButton* mCommand1 = nullptr;
};

}  // namespace quenloft::ui
