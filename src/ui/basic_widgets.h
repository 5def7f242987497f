#pragma once

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>

#include "ui/semantic_color.h"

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

// One line of text that is shortened in its middle when it does not fit; the whole text is
// its tooltip.
class ElidedLabel final : public QFrame {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  void setText(const QString& text);
  QString text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

// A scrolling area that scrolls vertically only: its content always takes the area's width.
QScrollArea* makeVerticalScrollArea(QWidget* parent = nullptr);

// A thin horizontal rule.
QFrame* makeDivider(QWidget* parent = nullptr);

}  // namespace veltrow
