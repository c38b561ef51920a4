// The fuel planner on the window (Veskfuel).
//
// Shows one Veskfuel of the model: seven sliders (trip and alternate distance, taxi, holding
// and landing fuel in rows on the left, the cruise level upright in the middle, the wind at
// the bottom left), their read-outs and result boxes, the total fuel, the tank gauge at the
// right edge (blue, red while a warning stands) and the warning picture with its three
// labels. A slider move goes to the model; the model's fuelChange redraws the widget and
// raises the widget's `fuelChange`, which the window hands on to the load controls.
#pragma once

#include <QWidget>
#include <array>

#include "config/model/fuelplanner.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QSlider;

namespace quenloft::ui {

// The texts of the planner that come from the language file, each a caption and a tooltip.
enum FuelText { kTextDistance, kTextAltDistance, kTextTaxi, kTextWind, kTextHeight,
                kTextTotalFuel, kTextHolding, kTextLanding, kTextWarning1, kTextWarning2,
                kTextWarning3, kFuelTextCount };

class Veskfuel : public QWidget {
  Q_OBJECT

 public:
  explicit Veskfuel(quenloft::Veskfuel& model, QWidget* parent = nullptr);

  quenloft::Veskfuel& model() { return mModel; }

  // Properties that recompute without fuelChange.
  void setUnitLbs(bool pounds);
  void setMaxFuelLoad(float pounds);

  void setLabel(FuelText which, const QString& text);
  void setTooltip(FuelText which, const QString& text);
  void setLabelHeadwind(const QString& word);
  void setLabelTailwind(const QString& word);

  // The child controls, for the window's tests.
  QSlider* slider(FuelSlider which) const { return mSlider[which]; }
  QLineEdit* totalFuel() const { return mTotal; }
  QProgressBar* gauge() const { return mGauge; }
  QLabel* warningLabel(int number) const { return mWarning[number - 1]; }
  QWidget* warningPicture() const { return mPicture; }
  QLineEdit* result(FuelSlider which) const { return mResult[which]; }

 signals:
  void fuelChange();

 private:
  void refresh();

  quenloft::Veskfuel& mModel;
  std::array<QSlider*, kFuelSliderCount> mSlider{};
  std::array<QLabel*, kFuelSliderCount> mCaption{};
  std::array<QLabel*, kFuelSliderCount> mReadout{};    // distance, alternate, level, wind
  std::array<QLineEdit*, kFuelSliderCount> mResult{};  // all but level and wind
  QLabel* mTotalCaption = nullptr;
  QLineEdit* mTotal = nullptr;
  QProgressBar* mGauge = nullptr;
  QWidget* mPicture = nullptr;
  std::array<QLabel*, 3> mWarning{};
  QString mHeadwind;
  QString mTailwind;
};

// The gauge's bar colours.
QColor FuelGaugeColour(bool warning);

}  // namespace quenloft::ui
