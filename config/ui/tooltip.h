// Multi-line tooltips of the configuration program (mlTooltip).
//
// The translated tooltip texts are often longer than one line. Once installed, every tooltip
// of the program's widgets is shown by this module instead of the toolkit's own: the text is
// wrapped at the maximum width (400 pixels once the main window has started), drawn in the
// system's status-bar font on the tooltip background colour, and placed horizontally centred
// on the pointer, kept inside the screen the pointer is on. A text may begin with an
// alignment mark that is not shown:
//
//   "<c>Centred text"   "<R>Right-aligned text"   any other text left-aligned
//
// The marks are compared without case. Changing the application's fonts makes the next
// tooltip use the new status-bar font.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace quenloft::ui {

inline constexpr int kTooltipUnlimitedWidth = 2147483647;
inline constexpr int kTooltipBorderPx = 1;        // the frame drawn round the text
inline constexpr int kTooltipPointerGapPx = 20;   // from the pointer's hot spot down to the tip

// A tooltip text without its alignment mark, and the alignment the mark chose.
struct TooltipText {
  QString text;
  Qt::Alignment alignment = Qt::AlignLeft;
};
TooltipText SplitAlignmentMark(const QString& text);

// Outer size of the tooltip of `text` wrapped at `maxWidth` pixels: the text's measured size
// plus two borders and one pixel of margin on each side.
QSize MeasureTooltip(const QString& text, const QFont& font, int maxWidth);

// Top-left corner of a tooltip of `size` for the pointer at `pointer` on `screen`: centred
// on the pointer, moved inside the screen's left and right edges, below the pointer unless
// that runs off the screen's bottom.
QPoint PlaceTooltip(QPoint pointer, QSize size, const QRect& screen);

// Takes over the program's tooltips; false when already installed.
bool installTooltipHook();
void setTooltipMaxWidth(int widthPx);
int TooltipMaxWidth();
// Gives the tooltips back to the toolkit and forgets everything.
void removeTooltipHook();

// The tooltip window while one is shown (null otherwise), and the font it uses.
QWidget* TooltipWindow();
QFont TooltipFont();
// The text the tooltip window shows, without its alignment mark; empty while none is shown.
QString ShownTooltipText();
// Shows the tooltip of `text` for the pointer at `pointer`, as a tooltip event would.
void ShowTooltip(const QString& text, QPoint pointer);
void HideTooltip();

}  // namespace quenloft::ui
