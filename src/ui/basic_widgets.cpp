/*
 * Paints and handles input for small custom widgets and makes standard ones in the shared style.
 * The label and the combo box keep their whole text and shorten a copy for the current width while
 * painting, so resizing needs no bookkeeping. The combo box also tracks its menu from showPopup()
 * until a queued call after hidePopup(), which lets others hold back changes to its entries. The
 * helper functions give what they create to the passed parent or owner, which then deletes it.
 */
#include "ui/basic_widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

#include "ui/style.h"

namespace veltrow {

DotWidget::DotWidget(int diameter, QWidget* parent) : QWidget(parent) {
  setFixedSize(diameter, diameter);
}

void DotWidget::setColor(SemanticColor color) {
  if (color_ == color) return;
  color_ = color;
  update();
}

void DotWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colorOf(color_, this));
  painter.drawEllipse(QRectF(rect()));
}

ClickableRow::ClickableRow(QWidget* parent) : QFrame(parent) {
  setCursor(Qt::PointingHandCursor);
  // Tab reaches the row, but a mouse click does not move the focus to it.
  setFocusPolicy(Qt::TabFocus);
}

void ClickableRow::mousePressEvent(QMouseEvent* event) {
  // Remembers whether the latest press was the left button; pressing another one while it is held
  // cancels the click.
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

// A click needs a left press and a release inside the row, so dragging off it before letting go
// cancels.
void ClickableRow::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  if (pressed_ && event->button() == Qt::LeftButton && inside) Q_EMIT clicked();
  pressed_ = false;
  event->accept();
}

void ClickableRow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
      event->key() == Qt::Key_Enter) {
    Q_EMIT clicked();
    return;
  }
  QFrame::keyPressEvent(event);
}

// The focus frame is drawn after the base class has painted, so it lies on top, one pixel in from
// the edge.
void ClickableRow::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!hasFocus()) return;
  QStylePainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = rect().adjusted(1, 1, -1, -1);
  option.backgroundColor = palette().color(backgroundRole());
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

ElidedLabel::ElidedLabel(QWidget* parent, Qt::TextElideMode mode) : QFrame(parent), mode_(mode) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  setToolTip(text);
  // The size hint follows the text, so the layout has to ask for it again.
  updateGeometry();
  update();
}

QString ElidedLabel::shownText() const {
  return QFontMetrics(font()).elidedText(text_, mode_, width());
}

QSize ElidedLabel::sizeHint() const {
  // Whole pixels rounded up: a width rounded down would shorten a text that fits.
  const QFontMetricsF metrics(font());
  // An advance of 80.2 pixels becomes 81, and one spare pixel makes it 82.
  return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 1,
          QFontMetrics(font()).height()};
}

QSize ElidedLabel::minimumSizeHint() const {
  const QFontMetrics metrics(font());
  // Layouts may shrink the label down to about two letters around the ellipsis, but not to
  // nothing.
  return {metrics.horizontalAdvance(QStringLiteral("M…M")), metrics.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {}

void ElidingComboBox::showPopup() {
  // Set before the menu appears, so a redraw triggered while it opens already finds it open.
  menuOpen_ = true;
  QComboBox::showPopup();
}

void ElidingComboBox::hidePopup() {
  QComboBox::hidePopup();
  // Without this a call with no menu open would announce a closing that did not happen.
  if (!menuOpen_) return;
  // The choice that closed the menu is announced after this returns; the menu counts as open
  // until then, so that the entries it chose from are still the ones held.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the signal, because AssignmentView::refresh() runs from it and skips
        // lists whose menu still counts as open.
        menuOpen_ = false;
        Q_EMIT menuClosed();
      },
      Qt::QueuedConnection);
}

// The room for text is what the style leaves beside the arrow and frame: a field 120 pixels wide
// shortens the text to 118.
QString ElidingComboBox::shownText() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // The style draws the label one pixel in from each side of the field.
  return fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 2);
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  // Only the painted copy is shortened; the entry itself and currentText() stay whole.
  option.currentText = shownText();
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

QScrollArea* makeVerticalScrollArea(QWidget* parent) {
  auto* area = new QScrollArea(parent);
  // The content takes the width of the view, which is why the horizontal scroll bar can stay off.
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A Tab stop (the arrow keys scroll it), so it shows a ring while it has the focus; the
  // transparent ring keeps the page in place when the focus comes and goes.
  area->setProperty("focusRing", true);
  // The property limits these rules to scroll areas made here.
  area->setStyleSheet(QStringLiteral(
      "QScrollArea[focusRing=\"true\"] { border: 2px solid transparent; border-radius: 4px; }"
      "QScrollArea[focusRing=\"true\"]:focus { border-color: palette(highlight); }"));
  return area;
}

QFrame* makeDivider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setFixedHeight(1);
  QPalette palette = line->palette();
  QColor faint = colorOf(SemanticColor::primary, line);
  faint.setAlphaF(0.15f);
  // A plain line frame is drawn in the WindowText colour, so the divider is the primary colour at
  // 15 percent opacity.
  palette.setColor(QPalette::WindowText, faint);
  line->setPalette(palette);
  return line;
}

QLabel* pageTitle(std::string_view text, QWidget* parent) {
  auto* title = new QLabel(ts(text), parent);
  styleLabel(title, TextStyle::title2, SemanticColor::primary, QFont::Bold);
  return title;
}

QLabel* wrappedLabel(std::string_view text, TextStyle style, SemanticColor color, QWidget* parent) {
  auto* label = new QLabel(ts(text), parent);
  styleLabel(label, style, color);
  label->setWordWrap(true);
  // Texts containing tags or angle brackets are shown as written, not read as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QVBoxLayout* plainColumn(QWidget* owner, int spacing) {
  auto* column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

// Reserves the wider text plus 24 pixels: widths of 60 and 84 give a minimum of 108. The button's
// font must be set before, as it is measured here once.
void fitBothTexts(QAbstractButton* button, std::string_view first, std::string_view second) {
  const QFontMetrics metrics(button->font());
  button->setMinimumWidth(
      std::max(metrics.horizontalAdvance(ts(first)), metrics.horizontalAdvance(ts(second))) + 24);
}

}  // namespace veltrow
