// The fuel planner on the window (see fuelpanel.h).
#include "config/ui/fuelpanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>

namespace quenloft::ui {

namespace {

// Layout in pixels of the 601 x 467 planner.
constexpr int kRowTopPx = 16, kRowStepPx = 44, kRowHeightPx = 22;
// The captions end at 148, two pixels before the sliders at 150.
constexpr int kCaptionXPx = 8, kCaptionWidthPx = 140;
constexpr int kSliderXPx = 150, kSliderWidthPx = 230;
constexpr int kReadoutXPx = 388, kReadoutWidthPx = 80;
// The total box shares this column, so it stands directly under the row results.
constexpr int kResultXPx = 476, kResultWidthPx = 70;
constexpr int kTotalYPx = 240;
constexpr QRect kHeightCaption(180, 262, 150, 20);
constexpr QRect kHeightSlider(240, 286, 24, 150);
constexpr QRect kHeightReadout(272, 350, 90, 20);
constexpr QRect kWindCaption(8, 330, 180, 20);
constexpr QRect kWindSlider(8, 354, 180, 22);
constexpr QRect kWindReadout(8, 380, 180, 20);
constexpr QRect kGauge(562, 16, 30, 390);
constexpr QRect kPicture(376, 290, 40, 36);
// The three warning lines start at y 334, 360 and 386. They end at x 558, four pixels short of the
// gauge at 562, so widening them would run them into it.
constexpr int kWarningXPx = 376, kWarningYPx = 334, kWarningStepPx = 26, kWarningWidthPx = 182;
constexpr int kWindPageStep = 10;
constexpr int kHeightPageStep = 4;
constexpr int kOtherPageStep = 5;

// The sliders in rows on the left, top to bottom.
constexpr FuelSlider kRowSliders[] = {kSliderDistance, kSliderAltDistance, kSliderTaxi,
                                      kSliderHolding, kSliderLanding};

// Which slider each text belongs to, and whether the slider and the read-out share its tip.
struct TextTarget {
  FuelText text;
  FuelSlider slider;
  // Gates the slider alone: setTooltip gives the caption, the read-out and the result box the tip
  // in either case. It is false for taxi only.
  bool sliderTip;
};
// One entry for each slider. The total and the three warnings have no slider, so setLabel and
// setTooltip handle them before they search this table.
constexpr TextTarget kTextTargets[] = {
    {kTextDistance, kSliderDistance, true}, {kTextAltDistance, kSliderAltDistance, true},
    {kTextTaxi, kSliderTaxi, false},        {kTextWind, kSliderWind, true},
    {kTextHeight, kSliderHeight, true},     {kTextHolding, kSliderHolding, true},
    {kTextLanding, kSliderLanding, true},
};

// A warning triangle with an exclamation mark.
class WarningPicture : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Everything is drawn in proportion to the widget. At the 40 x 36 of kPicture the tip is at (20,
  // 1), the base at y 35 and the mark is 18 pixels high.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF triangle({QPointF(width() / 2.0, 1), QPointF(width() - 1, height() - 1),
                        QPointF(1, height() - 1)});
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(QColor(255, 210, 0));
    painter.drawPolygon(triangle);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(height() / 2);
    painter.setFont(bold);
    // Moving the top edge down a quarter of the height (9 of 36 pixels) lowers the centre of the
    // text from 18 to about 22, into the wider part of the triangle.
    painter.drawText(rect().adjusted(0, height() / 4, 0, 0), Qt::AlignCenter, "!");
  }
};

}  // namespace

// refresh feeds this from the same flag that colours the total box, so the bar and the total turn
// red together.
QColor FuelGaugeColour(bool warning) { return warning ? QColor(255, 0, 0) : QColor(0, 0, 255); }

// ---------------------------------------------------------------------------------------------
// Layout and wiring
// ---------------------------------------------------------------------------------------------

Veskfuel::Veskfuel(quenloft::Veskfuel& model, QWidget* parent) : QWidget(parent), mModel(model) {
  resize(601, 467);
  // The parent given to each new control makes Qt delete it with the planner; the members are
  // plain pointers to look it up by.
  auto label = [this](const QRect& place, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* made = new QLabel(this);
    made->setGeometry(place);
    made->setAlignment(alignment | Qt::AlignVCenter);
    return made;
  };
  // Read-only, because results come only from the model's view and nothing listens for typed text.
  auto box = [this](const QRect& place) {
    auto* made = new QLineEdit(this);
    made->setReadOnly(true);
    made->setAlignment(Qt::AlignRight);
    made->setGeometry(place);
    return made;
  };

  for (int which = 0; which < kFuelSliderCount; ++which) {
    auto slider = static_cast<FuelSlider>(which);
    mSlider[which] = new QSlider(slider == kSliderHeight ? Qt::Vertical : Qt::Horizontal, this);
    // The range is set before the connect below, so a value that Qt shifts to fit the range is not
    // reported to the model as a user's move.
    mSlider[which]->setRange(mModel.sliderMin(slider), mModel.sliderMax(slider));
    mSlider[which]->setPageStep(slider == kSliderWind     ? kWindPageStep
                                : slider == kSliderHeight ? kHeightPageStep
                                                          : kOtherPageStep);
    // The slider number is captured by value, since the loop variable is gone by the time the user
    // moves anything. The handler does not redraw; that happens when the model calls fuelChange.
    connect(mSlider[which], &QSlider::valueChanged, this,
            [this, slider](int value) { mModel.setSlider(slider, value); });
  }
  // By default Qt puts the maximum of an upright slider at the top; inverting it puts sliderMin
  // there instead.
  mSlider[kSliderHeight]->setInvertedAppearance(true);   // FL350 at the top

  int row = 0;
  for (FuelSlider slider : kRowSliders) {
    // Rows are 44 pixels apart from y 16, so landing, the fifth, is at 16 + 4 * 44 = 192, clear of
    // the total at 240.
    int y = kRowTopPx + kRowStepPx * row++;
    mCaption[slider] = label(QRect(kCaptionXPx, y, kCaptionWidthPx, kRowHeightPx));
    mSlider[slider]->setGeometry(kSliderXPx, y, kSliderWidthPx, kRowHeightPx);
    // Only the two distances get a read-out in the rows. The slots for taxi, holding and landing
    // stay null, which setTooltip has to check.
    if (slider == kSliderDistance || slider == kSliderAltDistance) {
      mReadout[slider] = label(QRect(kReadoutXPx, y, kReadoutWidthPx, kRowHeightPx), Qt::AlignRight);
    }
    mResult[slider] = box(QRect(kResultXPx, y, kResultWidthPx, kRowHeightPx));
  }
  // Starts 60 pixels left of the read-out column and is 60 wider, so its right edge stays at 468,
  // level with the read-outs above it.
  mTotalCaption = label(QRect(kReadoutXPx - 60, kTotalYPx, kReadoutWidthPx + 60, kRowHeightPx),
                        Qt::AlignRight);
  mTotal = box(QRect(kResultXPx, kTotalYPx, kResultWidthPx, kRowHeightPx));
  mTotal->setAutoFillBackground(true);

  // Level and wind lie outside the rows and get no result box; their mResult slots stay null.
  mCaption[kSliderHeight] = label(kHeightCaption, Qt::AlignHCenter);
  mSlider[kSliderHeight]->setGeometry(kHeightSlider);
  mReadout[kSliderHeight] = label(kHeightReadout);
  mCaption[kSliderWind] = label(kWindCaption);
  mSlider[kSliderWind]->setGeometry(kWindSlider);
  mReadout[kSliderWind] = label(kWindReadout, Qt::AlignHCenter);

  mGauge = new QProgressBar(this);
  mGauge->setOrientation(Qt::Vertical);
  // Matches gaugePercent in the view, which is a percentage and not an amount of fuel.
  mGauge->setRange(0, 100);
  mGauge->setTextVisible(false);
  mGauge->setGeometry(kGauge);
  mPicture = new WarningPicture(this);
  mPicture->setGeometry(kPicture);
  mPicture->hide();
  // The array counts from 0, while warningLabel takes 1 to 3.
  for (int number = 0; number < 3; ++number) {
    mWarning[number] = label(QRect(kWarningXPx, kWarningYPx + kWarningStepPx * number,
                                   kWarningWidthPx, kRowHeightPx));
    mWarning[number]->setStyleSheet("color: rgb(192, 0, 0); font-weight: bold;");
    mWarning[number]->hide();
  }

  // Set only after all controls exist, because refresh touches each of them. The redraw comes
  // before the signal, so a receiver that reads the planner finds the new values. The model has a
  // single callback here: a second planner on the same model would replace this one.
  mModel.fuelChange = [this] {
    refresh();
    emit fuelChange();
  };
  // Fills in the model's first values without raising fuelChange.
  refresh();
}

// The model recomputes without its callback, so the redraw has to be asked for here. Nobody
// listening to fuelChange hears of a unit change.
void Veskfuel::setUnitLbs(bool pounds) {
  mModel.setUnitLbs(pounds);
  refresh();
}

// Like setUnitLbs, redraws by hand. The redraw also reads the slider maxima again, so limits that
// moved with the tank size reach the sliders.
void Veskfuel::setMaxFuelLoad(float pounds) {
  mModel.setMaxFuelLoad(pounds);
  refresh();
}

// ---------------------------------------------------------------------------------------------
// Redraw from the model
// ---------------------------------------------------------------------------------------------

void Veskfuel::refresh() {
  const FuelView& view = mModel.view();
  for (int which = 0; which < kFuelSliderCount; ++which) {
    auto slider = static_cast<FuelSlider>(which);
    // Without the block, setMaximum or setValue would raise valueChanged, and the redraw would
    // write back into the model it is reading from.
    QSignalBlocker block(mSlider[which]);
    // The maximum goes first because Qt clamps the value to the current range. With an old maximum
    // of 20 and a new one of 30, a value of 25 set first would end up as 20. The minimum is set
    // only in the constructor.
    mSlider[which]->setMaximum(mModel.sliderMax(slider));
    mSlider[which]->setValue(mModel.slider(slider));
  }
  // Only these four read-outs and the five results below exist; the other slots are null, so a
  // loop over all sliders would crash.
  mReadout[kSliderDistance]->setText(QString::fromStdString(view.lblDistance));
  mReadout[kSliderAltDistance]->setText(QString::fromStdString(view.lblAltDistance));
  mReadout[kSliderHeight]->setText(QString::fromStdString(view.lblHeight));
  mReadout[kSliderWind]->setText(QString::fromStdString(view.lblWind));
  mResult[kSliderDistance]->setText(QString::fromStdString(view.txtDistance));
  mResult[kSliderAltDistance]->setText(QString::fromStdString(view.txtAltdistance));
  mResult[kSliderTaxi]->setText(QString::fromStdString(view.txtTaxi));
  mResult[kSliderHolding]->setText(QString::fromStdString(view.txtHolding));
  mResult[kSliderLanding]->setText(QString::fromStdString(view.txtLanding));
  mTotal->setText(QString::fromStdString(view.txtFuel));

  // Changes a copy of the palette so that the other colours of the box are kept.
  QPalette boxColours = mTotal->palette();
  // Without a warning the box takes the window's own colour. Both cases are set on every redraw,
  // which is how the red goes away again.
  boxColours.setColor(QPalette::Base, view.warningColour ? QColor(255, 0, 0)
                                                         : palette().color(QPalette::Window));
  mTotal->setPalette(boxColours);
  QPalette barColours = mGauge->palette();
  barColours.setColor(QPalette::Highlight, FuelGaugeColour(view.warningColour));
  mGauge->setPalette(barColours);
  // Adding a half before the cut rounds to the nearest whole: 87.4 gives 87 and 87.5 gives 88.
  // QProgressBar ignores a value outside its range, so the bar moves only for results from 0 to
  // 100.
  mGauge->setValue(static_cast<int>(view.gaugePercent + 0.5f));

  // The picture has its own flag from the model; it is not worked out from the three labels.
  mPicture->setVisible(view.pictureWarning);
  mWarning[0]->setVisible(view.warning1);
  mWarning[1]->setVisible(view.warning2);
  mWarning[2]->setVisible(view.warning3);
}

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

void Veskfuel::setLabel(FuelText which, const QString& text) {
  if (which == kTextTotalFuel) mTotalCaption->setText(text);
  // The three warning texts must stay next to each other in FuelText, since the subtraction gives
  // the index: kTextWarning2 gives 1, the second label.
  if (which >= kTextWarning1 && which <= kTextWarning3) mWarning[which - kTextWarning1]->setText(text);
  for (const TextTarget& target : kTextTargets) {
    if (target.text == which) mCaption[target.slider]->setText(text);
  }
}

void Veskfuel::setTooltip(FuelText which, const QString& text) {
  if (which == kTextTotalFuel) {
    // The list type is spelled out because three different pointer types would not deduce to a
    // common one.
    for (QWidget* widget : std::initializer_list<QWidget*>{mTotalCaption, mGauge, mTotal}) {
      widget->setToolTip(text);
    }
  }
  if (which >= kTextWarning1 && which <= kTextWarning3) {
    mWarning[which - kTextWarning1]->setToolTip(text);
  }
  for (const TextTarget& target : kTextTargets) {
    if (target.text != which) continue;
    mCaption[target.slider]->setToolTip(text);
    // The null checks are needed: taxi, holding and landing have no read-out, level and wind no
    // result box.
    if (mReadout[target.slider] != nullptr) mReadout[target.slider]->setToolTip(text);
    if (mResult[target.slider] != nullptr) mResult[target.slider]->setToolTip(text);
    if (target.sliderTip) mSlider[target.slider]->setToolTip(text);
  }
}

// The model takes both wind words in one call, so each setter keeps its own word and sends the
// other along as last stored. The order in which the two are set does not matter.
void Veskfuel::setLabelHeadwind(const QString& word) {
  mHeadwind = word;
  mModel.setWindWords(mHeadwind.toStdString(), mTailwind.toStdString());
}

void Veskfuel::setLabelTailwind(const QString& word) {
  mTailwind = word;
  mModel.setWindWords(mHeadwind.toStdString(), mTailwind.toStdString());
}

}  // namespace quenloft::ui
