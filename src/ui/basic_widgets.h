#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <string_view>

#include "ui/logic/semantic_color.h"
#include "ui/style.h"

namespace veltrow {

// A filled circle of a fixed diameter, such as the status and connection dots.
class DotWidget final : public QWidget {
  Q_OBJECT
 public:
  explicit DotWidget(int diameter = 7, QWidget* parent = nullptr);
  void setColor(SemanticColor color);
  SemanticColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SemanticColor color_ = SemanticColor::secondary;
};

// One line of text that is shortened (in its middle unless told otherwise) when it does not
// fit; the whole text is its tooltip.
class ElidedLabel final : public QFrame {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr, Qt::TextElideMode mode = Qt::ElideMiddle);
  void setText(const QString& text);
  QString text() const { return text_; }
  // The text as it is drawn at the label's present width.
  QString shownText() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  Qt::TextElideMode mode_;
};

// A row that acts as one button: a click inside it, or Space or Return while it has the focus,
// emits `clicked`; a press that is dragged out of the row and released does nothing.
class ClickableRow : public QFrame {
  Q_OBJECT
 public:
  explicit ClickableRow(QWidget* parent = nullptr);

 Q_SIGNALS:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The frame, then the platform style's focus mark while the row has keyboard focus: Return
  // acts on the row, so it must be seen.
  void paintEvent(QPaintEvent* event) override;

 private:
  bool pressed_ = false;
};

// A pop-up list whose closed text is shortened at its end, with "…", when the list is too
// narrow for it; the open menu shows every entry whole.
class ElidingComboBox final : public QComboBox {
  Q_OBJECT
 public:
  explicit ElidingComboBox(QWidget* parent = nullptr);
  // The current entry's text as the closed list draws it.
  QString shownText() const;
  // While the menu is open its entries are not replaced, so that none moves under the pointer.
  bool menuOpen() const { return menuOpen_; }

  void showPopup() override;
  void hidePopup() override;

 Q_SIGNALS:
  // The menu closed, after any choice made in it was handled: entries held back may be shown.
  void menuClosed();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool menuOpen_ = false;
};

// A scrolling area that scrolls vertically only: its content always takes the area's width.
QScrollArea* makeVerticalScrollArea(QWidget* parent = nullptr);

// A thin horizontal rule.
QFrame* makeDivider(QWidget* parent = nullptr);

// A page's title, in bold.
QLabel* pageTitle(std::string_view text, QWidget* parent);

// Plain text (never read as markup) that wraps at the label's width.
QLabel* wrappedLabel(std::string_view text, TextStyle style, SemanticColor color, QWidget* parent);

// Makes `button` wide enough for either of its two texts, so that it keeps its size, and the
// layout around it its shape, when it switches between them.
void fitBothTexts(QAbstractButton* button, std::string_view first, std::string_view second);

// A column of widgets filling `owner`, without margins.
QVBoxLayout* plainColumn(QWidget* owner, int spacing = 12);

}  // namespace veltrow
