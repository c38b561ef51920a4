// The load-and-trim controls on the window: Veskload (short body) and Zarnload (long body).
//
// Each widget shows one LoadControl of the model and holds no load of its own: a scroll bar,
// the tight check box or a button calls the model, and the model's change notice redraws the
// widget from its LoadView and raises the widget's change signal (`loadChange` on the short
// body, `change` on the long body), which the window answers. A change made on the model by
// the station-load reader or the panel options redraws the widget the same way.
//
//   zone name  [====scroll====]  12      hold name [====scroll====]  2050.3
//   ...                                  ...       [x] cargo tight
//   +---------------------- seat map --------------------------+  [Random ]
//   |  o o o o o ...  (red circles: taken seats)               |  [Default]
//   +----------------------------------------------------------+
//   hold 1 [#####    ]   hold 2 [###      ] ...
//   pax weight   [ 11482]      cargo weight [  5305]   %MAC [19.2%] ...
//
// Places and sizes follow the form's twips (15 to a pixel).
#pragma once

#include <QWidget>
#include <array>

#include "config/model/loadcontrol.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace quenloft::ui {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kZoneLargeStep = 5;
inline constexpr int kHoldLargeStep = 50;

// The eleven value boxes of the weight-and-balance block.
enum ValueBox { kBoxPaxWeight, kBoxCargoWeight, kBoxZeroFuel, kBoxMaxZerofuel, kBoxMac,
                kBoxFuelLoad, kBoxMaxFuelLoad, kBoxTotalLoad, kBoxMaxTakeoff, kBoxTripFuel,
                kBoxLanding, kValueBoxCount };

class SeatMap;

class LoadPanel : public QWidget {
  Q_OBJECT

 public:
  LoadPanel(LoadControl& model, QWidget* parent);

  LoadControl& model() { return mModel; }

  // Properties that recompute without a change event.
  void setUnitLbs(bool pounds);
  void setFuelLoad(float lb);
  void setTripFuel(float lb);
  void setLandingFuel(float lb);

  // Texts from the language file; an index outside the zones or holds is ignored.
  void setPaxLabel(int zone, const QString& text);
  void setPaxTooltip(int zone, const QString& text);
  void setCargoLabel(int hold, const QString& text);
  void setCargoTooltip(int hold, const QString& text);
  void setPaxTotalLabel(const QString& text);
  void setPaxTotalTooltip(const QString& text);
  void setCargoCheckTightLabel(const QString& text);
  void setCargoCheckTightTooltip(const QString& text);
  void setRndButtonLabel(const QString& text);
  void setRndButtonTooltip(const QString& text);
  void setDefaultButtonLabel(const QString& text);
  void setDefaultButtonTooltip(const QString& text);
  void setValueLabel(ValueBox box, const QString& text);
  void setValueTooltip(ValueBox box, const QString& text);

  // The child controls, for the window's tests.
  QScrollBar* zoneBar(int zone) const { return mZoneBar[zone]; }
  QScrollBar* holdBar(int hold) const { return mHoldBar[hold]; }
  QLabel* zoneCount(int zone) const { return mZoneCount[zone]; }
  QLabel* holdWeight(int hold) const { return mHoldWeight[hold]; }
  QProgressBar* holdFill(int hold) const { return mHoldFill[hold]; }
  QLineEdit* valueBox(ValueBox box) const { return mValueBox[box]; }
  QCheckBox* tightBox() const { return mTight; }
  QPushButton* randomButton() const { return mRandom; }
  QPushButton* defaultButton() const { return mDefault; }
  bool seatShown(int seat) const;

 signals:
  void changed();

 private:
  void refresh();
  QRect twips(int x, int y, int width, int height) const;

  LoadControl& mModel;
  std::array<QLabel*, kMaxZones> mZoneName{};
  std::array<QScrollBar*, kMaxZones> mZoneBar{};
  std::array<QLabel*, kMaxZones> mZoneCount{};
  QLabel* mPaxTotalName = nullptr;
  QLabel* mPaxTotal = nullptr;
  std::array<QLabel*, kMaxHolds> mHoldName{};
  std::array<QScrollBar*, kMaxHolds> mHoldBar{};
  std::array<QLabel*, kMaxHolds> mHoldWeight{};
  std::array<QLabel*, kMaxHolds> mHoldFillName{};
  std::array<QProgressBar*, kMaxHolds> mHoldFill{};
  QCheckBox* mTight = nullptr;
  QPushButton* mRandom = nullptr;
  QPushButton* mDefault = nullptr;
  SeatMap* mSeatMap = nullptr;
  std::array<QLabel*, kValueBoxCount> mValueName{};
  std::array<QLineEdit*, kValueBoxCount> mValueBox{};
};

// The short-body control (plane types 0 and 2).
class Veskload : public LoadPanel {
  Q_OBJECT

 public:
  Veskload(quenloft::Veskload& model, QWidget* parent = nullptr);

 signals:
  void loadChange();
};

// The long-body control (plane types 1 and 3).
class Zarnload : public LoadPanel {
  Q_OBJECT

 public:
  Zarnload(quenloft::Zarnload& model, QWidget* parent = nullptr);

 signals:
  void change();
};

// Colours of the value boxes: light red beyond a limit, else the window background.
QColor LoadWarningColour();

}  // namespace quenloft::ui
