// Multi-line tooltips (see tooltip.h).
//
// The take-over works through one application-wide event filter: a tooltip event on a widget
// that has a tooltip text (for a tab strip, the tab under the pointer) is answered by this
// module's own tooltip window, and the event ends there, so the toolkit never shows its
// one-line tip. Every other tooltip event (a widget without a text) goes on to the widget's
// parents as usual. The window hides again when the
// pointer leaves the widget, on any click, key or wheel, and after a while.
#include "config/ui/tooltip.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace quenloft::ui {

namespace {

constexpr int kMeasureHeightPx = 1 << 20;       // room enough for any wrapped text
constexpr int kMeasureWidthLimitPx = 1 << 20;   // what "unlimited" measures with
constexpr int kHideAfterMs = 10000;
constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

// ---------------------------------------------------------------------------------------------
// The tooltip window
// ---------------------------------------------------------------------------------------------

class TooltipLabel : public QWidget {
 public:
  TooltipLabel() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName("mlTooltip");
  }
  void setTooltip(const QString& text, const QFont& font) {
    mText = SplitAlignmentMark(text);
    mFont = font;
    update();
  }
  const QString& text() const { return mText.text; }

 protected:
  // Background colour over the whole window, a frame, then the text one pixel inside it.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(mFont);
    QRect area = rect().adjusted(kTooltipBorderPx + 1, kTooltipBorderPx + 1,
                                 -kTooltipBorderPx - 1, -kTooltipBorderPx - 1);
    painter.drawText(area, kTextFlags | mText.alignment | Qt::AlignTop, mText.text);
  }

 private:
  QFont mFont;
  TooltipText mText;
};

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

class TooltipFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

struct TooltipState {
  // A program that ends without removeTooltipHook has destroyed its application by now; its
  // windows and timer can no longer be deleted and are left to the end of the process.
  ~TooltipState() {
    if (QCoreApplication::instance() != nullptr) return;
    (void)window.release();
    (void)hideTimer.release();
    (void)filter.release();
  }

  std::unique_ptr<TooltipFilter> filter;
  std::unique_ptr<TooltipLabel> window;
  QPointer<QWidget> owner;            // the widget whose tip is shown
  std::unique_ptr<QTimer> hideTimer;
  QFont font;
  int maxWidth = kTooltipUnlimitedWidth;
};

TooltipState gTooltip;

// The status-bar font of the system, taken afresh after a font change.
void createTooltipFont() { gTooltip.font = QApplication::font("QStatusBar"); }

// The text a tooltip event asks for: a tab strip's is that of the tab under the pointer, any
// other widget's its own.
QString TooltipOf(QWidget* widget, QPoint position) {
  if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
    int tab = tabs->tabAt(position);
    return tab >= 0 ? tabs->tabToolTip(tab) : QString();
  }
  return widget->toolTip();
}

bool TooltipFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip: {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget == nullptr) return false;
      auto* help = static_cast<QHelpEvent*>(event);
      QString text = TooltipOf(widget, help->pos());
      if (text.isEmpty()) {
        // A tab without a tip: the strip would otherwise show its own one-line tip.
        return qobject_cast<QTabBar*>(widget) != nullptr;
      }
      gTooltip.owner = widget;
      ShowTooltip(text, help->globalPos());
      return true;
    }
    case QEvent::ApplicationFontChange:
      createTooltipFont();
      return false;
    case QEvent::Leave:
      if (watched == gTooltip.owner) HideTooltip();
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      HideTooltip();
      return false;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text, size and place
// ---------------------------------------------------------------------------------------------

TooltipText SplitAlignmentMark(const QString& text) {
  QString mark = text.left(3).toLower();
  if (mark == "<c>") return {text.mid(3), Qt::AlignHCenter};
  if (mark == "<r>") return {text.mid(3), Qt::AlignRight};
  return {text, Qt::AlignLeft};
}

QSize MeasureTooltip(const QString& text, const QFont& font, int maxWidth) {
  QString shown = SplitAlignmentMark(text).text;
  int width = std::clamp(maxWidth, 1, kMeasureWidthLimitPx);
  QRect measured = QFontMetrics(font).boundingRect(QRect(0, 0, width, kMeasureHeightPx),
                                                  kTextFlags, shown);
  return QSize(2 * kTooltipBorderPx + measured.width() + 2,
               2 * kTooltipBorderPx + measured.height() + 2);
}

QPoint PlaceTooltip(QPoint pointer, QSize size, const QRect& screen) {
  int x = pointer.x() - size.width() / 2;
  if (x < screen.left()) x = screen.left();
  if (x + size.width() > screen.left() + screen.width()) {
    x = screen.left() + screen.width() - size.width();
  }
  int y = pointer.y() + kTooltipPointerGapPx;
  if (y + size.height() > screen.top() + screen.height()) y = pointer.y() - size.height();
  return QPoint(x, y);
}

// ---------------------------------------------------------------------------------------------
// Installation
// ---------------------------------------------------------------------------------------------

bool installTooltipHook() {
  if (gTooltip.filter) return false;
  createTooltipFont();
  gTooltip.filter = std::make_unique<TooltipFilter>();
  qApp->installEventFilter(gTooltip.filter.get());
  gTooltip.maxWidth = kTooltipUnlimitedWidth;
  return true;
}

void setTooltipMaxWidth(int widthPx) { gTooltip.maxWidth = widthPx; }

int TooltipMaxWidth() { return gTooltip.maxWidth; }

void removeTooltipHook() {
  if (gTooltip.filter) qApp->removeEventFilter(gTooltip.filter.get());
  gTooltip.filter.reset();
  gTooltip.window.reset();
  gTooltip.hideTimer.reset();
  gTooltip.owner = nullptr;
  gTooltip.font = QFont();
  gTooltip.maxWidth = kTooltipUnlimitedWidth;
}

QWidget* TooltipWindow() {
  return gTooltip.window && gTooltip.window->isVisible() ? gTooltip.window.get() : nullptr;
}

QFont TooltipFont() { return gTooltip.font; }

QString ShownTooltipText() { return TooltipWindow() != nullptr ? gTooltip.window->text() : QString(); }

void ShowTooltip(const QString& text, QPoint pointer) {
  if (!gTooltip.window) {
    gTooltip.window = std::make_unique<TooltipLabel>();
    gTooltip.hideTimer = std::make_unique<QTimer>();
    gTooltip.hideTimer->setSingleShot(true);
    QObject::connect(gTooltip.hideTimer.get(), &QTimer::timeout, [] { HideTooltip(); });
  }
  QScreen* screen = QGuiApplication::screenAt(pointer);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  QRect area = screen != nullptr ? screen->geometry()
                                  : QRect(0, 0, kMeasureWidthLimitPx, kMeasureWidthLimitPx);
  QSize size = MeasureTooltip(text, gTooltip.font, gTooltip.maxWidth);
  gTooltip.window->setTooltip(text, gTooltip.font);
  gTooltip.window->setGeometry(QRect(PlaceTooltip(pointer, size, area), size));
  gTooltip.window->show();
  gTooltip.window->raise();
  gTooltip.hideTimer->start(kHideAfterMs);
}

void HideTooltip() {
  if (gTooltip.window) gTooltip.window->hide();
  gTooltip.owner = nullptr;
}

}  // namespace quenloft::ui
