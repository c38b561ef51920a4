// The load-and-trim controls on the window (see loadpanel.h).
//
// Sections: the seat map (the cabin drawn from above with one circle per seat), the panel's
// layout and wiring, the redraw from the model's LoadView, and the text properties.
#include "config/ui/loadpanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <vector>

namespace quenloft::ui {

namespace {

// Places in twips, as the form was laid out.
constexpr int kRowStepTw = 360;
constexpr int kRowTopTw = 120;
// Leaves 105 twips free between rows that are 360 apart.
constexpr int kRowHeightTw = 255;
constexpr int kZoneNameXTw = 120, kZoneNameWidthTw = 1935;
constexpr int kZoneBarXTw = 2160, kZoneBarWidthTw = 1455;
constexpr int kZoneCountXTw = 3720, kZoneCountWidthTw = 480;
constexpr int kHoldNameXTw = 4440, kHoldNameWidthTw = 1500;
constexpr int kHoldBarXTw = 6000, kHoldBarWidthTw = 1575;
constexpr int kHoldWeightXTw = 7680, kHoldWeightWidthTw = 1200;
// The second button starts 495 + 120 = 615 twips below the first.
constexpr int kButtonXTw = 7320, kButtonWidthTw = 1575, kButtonHeightTw = 495, kButtonGapTw = 120;
// Both bodies use the same picture size; only its place differs, in BodyLayout.
constexpr int kImageWidthTw = 6615, kImageHeightTw = 1470;
// Each hold has a slot of 2300 twips: a name of 1300, a gap of 60 and a bar of 840 make 2200,
// which leaves 100 before the next slot.
constexpr int kFillRowGapTw = 60, kFillSlotTw = 2300, kFillNameTw = 1300, kFillBarTw = 840;
// Counted from the bottom of the picture. The fill row in between takes 60 + 255 = 315 of it, so
// 165 remain above the first value.
constexpr int kValueTopGapTw = 480;
constexpr int kValueNameWidthTw = 2400, kValueBoxWidthTw = 735, kValueBoxHeightTw = 285;
// Each box starts 60 twips after its name ends: 120 + 2400 + 60 = 2580 on the left, 3480 + 2400 +
// 60 = 5940 on the right.
constexpr int kLeftNameXTw = 120, kLeftBoxXTw = 2580, kRightNameXTw = 3480, kRightBoxXTw = 5940;

struct BodyLayout {
  // Places the seat picture and is also subtracted from the seat places, which are given relative
  // to the control. The rows below the picture are measured from it too.
  int imageXTw, imageYTw;
  int widthPx, heightPx;   // the control on the form
};
constexpr BodyLayout kShortLayout = {360, 2200, 600, 485};
constexpr BodyLayout kLongLayout = {420, 2610, 641, 505};

// Column (0 left, 1 right) and row of each value box in the weight-and-balance block.
struct ValuePlace {
  int column, row;
};
// Indexed by ValueBox and in the same order as the texts in refresh; a new box needs an entry in
// both. Each maximum is in the right column, on the row of the value it limits, for example {0, 2}
// for zero fuel and {1, 2} for its maximum.
constexpr ValuePlace kValuePlaces[kValueBoxCount] = {
    {0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {0, 3}, {1, 3}, {0, 4}, {1, 4}, {0, 5}, {0, 6},
};

// The seat circles, in twips, column by column from the nose and top to bottom.
constexpr int kSeatWidthTw = 105, kSeatHeightTw = 150, kSmallSeatHeightTw = 105;
constexpr int kLongFirstColumnXTw = 1920;
constexpr int kLongColumnsXTw = 2160, kLongColumnStepTw = 190, kLongColumns = 21;
constexpr int kLongFirstColumnYTw[] = {2880, 3000};
// The wider step from 3100 to 3370 splits each column into three seats and two.
constexpr int kLongSeatYTw[] = {2880, 2990, 3100, 3370, 3490};
// Listed one by one because the spacing is uneven in whole twips: the steps alternate between 231
// and 232, about 231.4 on average.
constexpr int kShortColumnXTw[] = {2160, 2391, 2623, 2854, 3086, 3317, 3549, 3780,
                                   4011, 4243, 4474, 4706, 4937, 5169, 5400, 5631};
constexpr int kShortSeatYTw[] = {2520, 2660, 2800};
constexpr int kShortSmallSeatYTw[] = {3080, 3220};

// The position in this list is the seat's number: SeatMap draws bit n of the taken set on entry n.
// Changing the order would therefore mark the wrong seats. The long body gives 2 + 21 * 5 = 107
// seats, the short one 16 * 5 - 1 = 79.
std::vector<QRect> SeatRectsTw(bool longBody) {
  std::vector<QRect> seats;
  if (longBody) {
    // These two come first, so column c of the loop below starts at entry 2 + 5 * c; the row
    // numbers in SeatMap count on that.
    for (int y : kLongFirstColumnYTw) seats.emplace_back(kLongFirstColumnXTw, y, kSeatWidthTw, kSeatHeightTw);
    for (int column = 0; column < kLongColumns; ++column) {
      for (int y : kLongSeatYTw) {
        seats.emplace_back(kLongColumnsXTw + kLongColumnStepTw * column, y, kSeatWidthTw, kSeatHeightTw);
      }
    }
    return seats;
  }
  int columns = static_cast<int>(std::size(kShortColumnXTw));
  for (int column = 0; column < columns; ++column) {
    int x = kShortColumnXTw[column];
    for (int y : kShortSeatYTw) seats.emplace_back(x, y, kSeatWidthTw, kSeatHeightTw);
    for (int y : kShortSmallSeatYTw) {
      // Leaves out only the upper small seat of the last column, which therefore has four seats
      // instead of five.
      if (column == columns - 1 && y == kShortSmallSeatYTw[0]) continue;   // no seat by the door
      seats.emplace_back(x, y, kSeatWidthTw, kSmallSeatHeightTw);
    }
  }
  return seats;
}

// Whole-number division drops the fraction, and does so separately for place and size, so
// neighbouring edges may differ by a pixel from a conversion of the edges themselves.
QRect TwipsToPixels(const QRect& twips) {
  return QRect(twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel,
               twips.width() / kTwipsPerPixel, twips.height() / kTwipsPerPixel);
}

}  // namespace

// Marks value boxes only; taken seats have a red of their own in SeatMap.
QColor LoadWarningColour() {
  return QColor(kLoadWarningColour.red, kLoadWarningColour.green, kLoadWarningColour.blue);
}

// ---------------------------------------------------------------------------------------------
// Seat map
// ---------------------------------------------------------------------------------------------

// The cabin from above, nose to the left: fuselage, galleys and toilets, the seats, the row
// numbers of the long body, and a solid red circle on every taken seat.
class SeatMap : public QWidget {
 public:
  // originTw must be the place at which the map itself is put on the panel, since the seats are
  // made relative to it before the conversion. The first seat of the short body is at 2160 - 360 =
  // 1800 across and 2520 - 2200 = 320 down.
  SeatMap(bool longBody, QPoint originTw, QWidget* parent)
      : QWidget(parent), mLongBody(longBody) {
    for (const QRect& seat : SeatRectsTw(longBody)) {
      mSeats.push_back(TwipsToPixels(seat.translated(-originTw)));
    }
  }
  void setTaken(const std::bitset<kMaxSeats>& taken) {
    // The panel hands over the seats on every redraw, also when only a hold moved; an equal set
    // costs no repaint.
    if (taken == mTaken) return;
    mTaken = taken;
    update();
  }
  // The bitset's own index operator does not check its range, so numbers outside it are answered
  // with false here. The limit is kMaxSeats, not the seat count of this body.
  bool taken(int seat) const { return seat >= 0 && seat < kMaxSeats && mTaken[seat]; }

 protected:
  // Painted from back to front: hull, galley and toilet, seat cells, row numbers and last the
  // circles, which would otherwise be covered by the cells.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    QPainterPath hull;
    // The outline is given in fractions of the widget's size and returns to its starting point, so
    // the fill has a closed shape. The seats, in contrast, have fixed pixel places.
    hull.moveTo(0.09 * w, 0.12 * h);
    hull.lineTo(0.86 * w, 0.12 * h);
    hull.cubicTo(0.94 * w, 0.14 * h, 0.99 * w, 0.4 * h, w - 1, 0.5 * h);
    hull.cubicTo(0.99 * w, 0.6 * h, 0.94 * w, 0.86 * h, 0.86 * w, 0.88 * h);
    hull.lineTo(0.09 * w, 0.88 * h);
    hull.cubicTo(0.02 * w, 0.86 * h, 1, 0.62 * h, 1, 0.5 * h);
    hull.cubicTo(1, 0.38 * h, 0.02 * w, 0.14 * h, 0.09 * w, 0.12 * h);
    painter.setPen(QPen(QColor(90, 90, 90), 1.2));
    painter.setBrush(QColor(236, 236, 228));
    painter.drawPath(hull);

    // Galley and toilet ahead of the first row and behind the last one.
    painter.setBrush(QColor(205, 205, 196));
    painter.setFont(QFont(font().family(), 6));
    // Works because the list runs from the nose backwards: the first entry lies furthest left and
    // the last one is in the rearmost column.
    int front = mSeats.front().left();
    int rear = mSeats.back().right();
    // Being 18 wide and starting 26 before the first seat, the galley leaves 8 pixels free.
    QRect galley(front - 26, static_cast<int>(0.22 * h), 18, static_cast<int>(0.25 * h));
    QRect toilet(rear + 10, static_cast<int>(0.55 * h), 18, static_cast<int>(0.22 * h));
    painter.drawRect(galley);
    painter.drawRect(toilet);
    painter.drawText(galley, Qt::AlignCenter, "G");
    painter.drawText(toilet, Qt::AlignCenter, "WC");

    painter.setPen(QPen(QColor(150, 150, 150), 1));
    painter.setBrush(QColor(250, 250, 246));
    // Each cell is one pixel larger on every side than its seat, so a rim stays visible around the
    // circle of a taken one.
    for (const QRect& seat : mSeats) painter.drawRoundedRect(seat.adjusted(-1, -1, 1, 1), 2, 2);

    if (mLongBody) {
      painter.setPen(QColor(90, 90, 90));
      for (int row = 0; row < 22; ++row) {
        // Finds the top seat of each row. Row 0 is the short first column at entry 0; after it,
        // row 1 is at entry 2, row 2 at 7 and row 21 at 2 + 5 * 20 = 102. The number drawn is one
        // higher, 1 to 22.
        const QRect& seat = mSeats[row == 0 ? 0 : 2 + 5 * (row - 1)];
        painter.drawText(QRect(seat.center().x() - 8, seat.top() - 11, 16, 10), Qt::AlignCenter,
                         QString::number(row + 1));
      }
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    // Runs over the drawn seats, not over the bitset, so kMaxSeats must be at least the seat count
    // of the larger body.
    for (size_t seat = 0; seat < mSeats.size(); ++seat) {
      if (mTaken[seat]) painter.drawEllipse(mSeats[seat]);
    }
  }

 private:
  bool mLongBody;
  std::vector<QRect> mSeats;
  std::bitset<kMaxSeats> mTaken;
};

// ---------------------------------------------------------------------------------------------
// Layout and wiring
// ---------------------------------------------------------------------------------------------

QRect LoadPanel::twips(int x, int y, int width, int height) const {
  return TwipsToPixels(QRect(x, y, width, height));
}

LoadPanel::LoadPanel(LoadControl& model, QWidget* parent) : QWidget(parent), mModel(model) {
  const LoadBody& body = mModel.body();
  // The zone count alone decides between the two layouts and seat lists. A short body given a
  // fifth zone would be drawn as the long one.
  bool longBody = body.zones > 4;
  const BodyLayout& layout = longBody ? kLongLayout : kShortLayout;
  resize(layout.widthPx, layout.heightPx);
  auto rightLabel = [this](const QRect& place) {
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(place);
    return label;
  };

  for (int zone = 0; zone < body.zones; ++zone) {
    int y = kRowTopTw + kRowStepTw * zone;
    mZoneName[zone] = rightLabel(twips(kZoneNameXTw, y, kZoneNameWidthTw, kRowHeightTw));
    mZoneBar[zone] = new QScrollBar(Qt::Horizontal, this);
    mZoneBar[zone]->setGeometry(twips(kZoneBarXTw, y, kZoneBarWidthTw, kRowHeightTw));
    // The seats of the zone are the upper end, so the bar cannot ask for more passengers than it
    // has places.
    mZoneBar[zone]->setRange(0, body.seats[zone]);
    mZoneBar[zone]->setPageStep(kZoneLargeStep);
    mZoneCount[zone] = rightLabel(twips(kZoneCountXTw, y, kZoneCountWidthTw, kRowHeightTw));
    // The zone is captured by value, as the loop variable does not outlive the constructor. The
    // handler only tells the model; the redraw comes back through onChange.
    connect(mZoneBar[zone], &QScrollBar::valueChanged, this,
            [this, zone](int value) { mModel.setPax(zone, value); });
  }
  // The total takes the row after the last zone, with four zones at 120 + 4 * 360 = 1560 twips.
  int totalY = kRowTopTw + kRowStepTw * body.zones;
  mPaxTotalName = rightLabel(twips(kZoneNameXTw, totalY, kZoneNameWidthTw, kRowHeightTw));
  mPaxTotal = rightLabel(twips(kZoneCountXTw, totalY, kZoneCountWidthTw, kRowHeightTw));

  int imageBottomTw = layout.imageYTw + kImageHeightTw;
  for (int hold = 0; hold < body.holds; ++hold) {
    // Holds use the same row grid as the zones, so the first hold is level with the first zone.
    int y = kRowTopTw + kRowStepTw * hold;
    mHoldName[hold] = rightLabel(twips(kHoldNameXTw, y, kHoldNameWidthTw, kRowHeightTw));
    mHoldBar[hold] = new QScrollBar(Qt::Horizontal, this);
    mHoldBar[hold]->setGeometry(twips(kHoldBarXTw, y, kHoldBarWidthTw, kRowHeightTw));
    // The bar works in positions with one common maximum for all holds, not in weights. The weight
    // beside it is text from the model's view.
    mHoldBar[hold]->setRange(0, kHoldPositionMax);
    mHoldBar[hold]->setPageStep(kHoldLargeStep);
    mHoldWeight[hold] = rightLabel(twips(kHoldWeightXTw, y, kHoldWeightWidthTw, kRowHeightTw));
    connect(mHoldBar[hold], &QScrollBar::valueChanged, this,
            [this, hold](int value) { mModel.moveHold(hold, value); });

    // The fill bars lie side by side under the picture: hold 0 at 120 twips, hold 1 at 2420, hold
    // 2 at 4720.
    int slotX = kLeftNameXTw + kFillSlotTw * hold;
    int fillY = imageBottomTw + kFillRowGapTw;
    mHoldFillName[hold] = rightLabel(twips(slotX, fillY, kFillNameTw, kRowHeightTw));
    mHoldFill[hold] = new QProgressBar(this);
    mHoldFill[hold]->setGeometry(twips(slotX + kFillNameTw + 60, fillY, kFillBarTw, kRowHeightTw));
    mHoldFill[hold]->setRange(0, 100);
    mHoldFill[hold]->setTextVisible(false);
  }

  mTight = new QCheckBox(this);
  mTight->setLayoutDirection(Qt::RightToLeft);   // the box to the right of its caption
  // Sits in the row after the last hold. The width of 1500 + 1575 + 60 takes it from 4440 to 7575,
  // the right end of the hold bars.
  mTight->setGeometry(twips(kHoldNameXTw, kRowTopTw + kRowStepTw * body.holds,
                            kHoldNameWidthTw + kHoldBarWidthTw + 60, kRowHeightTw));
  // toggled is raised by setChecked as well as by the user, which is why refresh blocks it.
  connect(mTight, &QCheckBox::toggled, this, [this](bool on) { mModel.setCargoCheckTight(on); });

  mRandom = new QPushButton(this);
  mRandom->setGeometry(twips(kButtonXTw, layout.imageYTw, kButtonWidthTw, kButtonHeightTw));
  mDefault = new QPushButton(this);
  mDefault->setGeometry(twips(kButtonXTw, layout.imageYTw + kButtonHeightTw + kButtonGapTw,
                              kButtonWidthTw, kButtonHeightTw));
  // Neither button redraws by itself; the new load shows when the model calls onChange.
  connect(mRandom, &QPushButton::clicked, this, [this] { mModel.randomLoad(); });
  connect(mDefault, &QPushButton::clicked, this, [this] { mModel.defaultLoad(); });

  // The same place goes to the map as its origin and to setGeometry below; if the two differed,
  // all seats would be shifted in the picture.
  QPoint imageOrigin(layout.imageXTw, layout.imageYTw);
  mSeatMap = new SeatMap(longBody, imageOrigin, this);
  mSeatMap->setGeometry(twips(layout.imageXTw, layout.imageYTw, kImageWidthTw, kImageHeightTw));

  int valueTopTw = imageBottomTw + kValueTopGapTw;
  for (int box = 0; box < kValueBoxCount; ++box) {
    const ValuePlace& place = kValuePlaces[box];
    // On the short body the block starts at 2200 + 1470 + 480 = 4150 twips, so row 6, the landing
    // weight, is at 4150 + 6 * 360 = 6310.
    int y = valueTopTw + kRowStepTw * place.row;
    int nameX = place.column == 0 ? kLeftNameXTw : kRightNameXTw;
    int boxX = place.column == 0 ? kLeftBoxXTw : kRightBoxXTw;
    mValueName[box] = rightLabel(twips(nameX, y, kValueNameWidthTw, kValueBoxHeightTw));
    mValueBox[box] = new QLineEdit(this);
    mValueBox[box]->setReadOnly(true);
    mValueBox[box]->setAlignment(Qt::AlignRight);
    mValueBox[box]->setGeometry(twips(boxX, y, kValueBoxWidthTw, kValueBoxHeightTw));
  }

  // Assigned last, since refresh uses every control made above. The panel is redrawn before it
  // emits changed, so receivers see the new state. The assignment replaces any earlier callback,
  // so a model serves one panel at a time.
  mModel.onChange = [this] {
    refresh();
    emit changed();
  };
  refresh();
}

// This and the three fuel setters below pass the value on and then redraw themselves. None of them
// emits changed; that signal comes from onChange alone.
void LoadPanel::setUnitLbs(bool pounds) {
  mModel.setUnitLbs(pounds);
  refresh();
}

void LoadPanel::setFuelLoad(float lb) {
  mModel.setFuelLoad(lb);
  refresh();
}

void LoadPanel::setTripFuel(float lb) {
  mModel.setTripFuel(lb);
  refresh();
}

void LoadPanel::setLandingFuel(float lb) {
  mModel.setLandingFuel(lb);
  refresh();
}

// Answers from what the map was last given, not from the model, so it shows whether a redraw has
// arrived.
bool LoadPanel::seatShown(int seat) const { return mSeatMap->taken(seat); }

// ---------------------------------------------------------------------------------------------
// Redraw from the model
// ---------------------------------------------------------------------------------------------

// Positions are put back without their notices, so a redraw never moves the model.
void LoadPanel::refresh() {
  const LoadBody& body = mModel.body();
  const LoadView& view = mModel.view();
  for (int zone = 0; zone < body.zones; ++zone) {
    QSignalBlocker block(mZoneBar[zone]);
    // Qt clamps this to the range from the constructor, 0 to the seats of the zone.
    mZoneBar[zone]->setValue(mModel.Pax(zone));
    mZoneCount[zone]->setText(QString::fromStdString(view.zoneCount[zone]));
  }
  mPaxTotal->setText(QString::fromStdString(view.paxTotal));
  for (int hold = 0; hold < body.holds; ++hold) {
    QSignalBlocker block(mHoldBar[hold]);
    mHoldBar[hold]->setValue(mModel.HoldPosition(hold));
    mHoldWeight[hold]->setText(QString::fromStdString(view.holdWeight[hold]));
    // Rounds to the nearest percent, 49.5 to 50. A result outside 0 to 100 is ignored by
    // QProgressBar and the old bar stays.
    mHoldFill[hold]->setValue(static_cast<int>(view.holdFillPercent[hold] + 0.5f));
  }
  {
    // The braces end the block right after setChecked, so later clicks on the box are heard again.
    QSignalBlocker block(mTight);
    mTight->setChecked(mModel.CargoCheckTight());
  }
  mSeatMap->setTaken(view.seatTaken);

  // The order must be that of ValueBox, because the same index picks the text, the warning and the
  // place in kValuePlaces. The pointers lead into the model's view and are used only within this
  // call.
  const std::string* texts[kValueBoxCount] = {
      &view.paxWeight, &view.cargoWeight, &view.zeroFuel, &view.maxZerofuel, &view.mac,
      &view.fuelLoad,  &view.maxFuelLoad, &view.totalLoad, &view.maxTakeoff, &view.tripFuel,
      &view.landing};
  // Starts with no warning anywhere; only the four boxes set below can change colour.
  bool warnings[kValueBoxCount] = {};
  warnings[kBoxZeroFuel] = view.zeroFuelWarning;
  warnings[kBoxFuelLoad] = view.fuelLoadWarning;
  warnings[kBoxTotalLoad] = view.totalLoadWarning;
  warnings[kBoxMac] = view.macWarning;
  QColor normal = palette().color(QPalette::Window);
  for (int box = 0; box < kValueBoxCount; ++box) {
    mValueBox[box]->setText(QString::fromStdString(*texts[box]));
    QPalette colours = mValueBox[box]->palette();
    // Set for every box on every redraw, so a warning colour is taken back as soon as its flag is
    // off.
    colours.setColor(QPalette::Base, warnings[box] ? LoadWarningColour() : normal);
    mValueBox[box]->setPalette(colours);
  }
}

// ---------------------------------------------------------------------------------------------
// Text properties
// ---------------------------------------------------------------------------------------------

void LoadPanel::setPaxLabel(int zone, const QString& text) {
  // Numbers outside this body's zones are ignored, since the constructor makes labels for existing
  // zones only.
  if (zone >= 0 && zone < mModel.body().zones) mZoneName[zone]->setText(text);
}

void LoadPanel::setPaxTooltip(int zone, const QString& text) {
  if (zone < 0 || zone >= mModel.body().zones) return;
  mZoneName[zone]->setToolTip(text);
  // The name and the count carry the tip; the scroll bar between them does not.
  mZoneCount[zone]->setToolTip(text);
}

// A hold is named twice on the panel, beside its scroll bar and beside its fill bar, and both must
// read the same.
void LoadPanel::setCargoLabel(int hold, const QString& text) {
  if (hold < 0 || hold >= mModel.body().holds) return;
  mHoldName[hold]->setText(text);
  mHoldFillName[hold]->setText(text);
}

void LoadPanel::setCargoTooltip(int hold, const QString& text) {
  if (hold < 0 || hold >= mModel.body().holds) return;
  // Covers the texts and the fill bar of the hold, but not its scroll bar.
  for (QWidget* widget : std::initializer_list<QWidget*>{mHoldName[hold], mHoldWeight[hold],
                                                         mHoldFillName[hold], mHoldFill[hold]}) {
    widget->setToolTip(text);
  }
}

void LoadPanel::setPaxTotalLabel(const QString& text) { mPaxTotalName->setText(text); }

void LoadPanel::setPaxTotalTooltip(const QString& text) {
  mPaxTotalName->setToolTip(text);
  mPaxTotal->setToolTip(text);
}

void LoadPanel::setCargoCheckTightLabel(const QString& text) { mTight->setText(text); }
void LoadPanel::setCargoCheckTightTooltip(const QString& text) { mTight->setToolTip(text); }
void LoadPanel::setRndButtonLabel(const QString& text) { mRandom->setText(text); }
void LoadPanel::setRndButtonTooltip(const QString& text) { mRandom->setToolTip(text); }
void LoadPanel::setDefaultButtonLabel(const QString& text) { mDefault->setText(text); }
void LoadPanel::setDefaultButtonTooltip(const QString& text) { mDefault->setToolTip(text); }

void LoadPanel::setValueLabel(ValueBox box, const QString& text) {
  // The test also turns away kValueBoxCount itself, which is a valid enumerator but one past the
  // last box.
  if (box >= 0 && box < kValueBoxCount) mValueName[box]->setText(text);
}

void LoadPanel::setValueTooltip(ValueBox box, const QString& text) {
  if (box < 0 || box >= kValueBoxCount) return;
  // The tip goes on the name and the box, so it appears over either of them.
  mValueName[box]->setToolTip(text);
  mValueBox[box]->setToolTip(text);
}

// ---------------------------------------------------------------------------------------------
// The two bodies
// ---------------------------------------------------------------------------------------------

Veskload::Veskload(quenloft::Veskload& model, QWidget* parent) : LoadPanel(model, parent) {
  // Passes the common signal on under this body's own name, so both changed and loadChange are
  // raised for one change. The first redraw in the base constructor emits nothing, so connecting
  // only now misses no signal.
  connect(this, &LoadPanel::changed, this, &Veskload::loadChange);
}

Zarnload::Zarnload(quenloft::Zarnload& model, QWidget* parent) : LoadPanel(model, parent) {
  // The same relay as for the other body, but here the signal is named change.
  connect(this, &LoadPanel::changed, this, &Zarnload::change);
}

}  // namespace quenloft::ui
