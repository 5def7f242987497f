#include "ui/summary_tile_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/style.h"

namespace veltrow {

namespace {

// A value that shrinks to 0.7 of its size before it is cut off.
class FittingLabel final : public QLabel {
 public:
  explicit FittingLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(1);
  }
  void setBaseFont(const QFont& font) {
    base_ = font;
    setFixedHeight(QFontMetrics(font).height());
    fit();
  }
  void setValue(const QString& text) {
    full_ = text;
    fit();
  }
  QString value() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    fit();
  }

 private:
  void fit() {
    QFont font = base_;
    const qreal size = base_.pointSizeF();
    for (qreal scale = 1.0; scale >= 0.7; scale -= 0.05) {
      font.setPointSizeF(size * scale);
      if (QFontMetrics(font).horizontalAdvance(full_) <= width()) break;
    }
    setFont(font);
    setText(QFontMetrics(font).elidedText(full_, Qt::ElideRight, width()));
  }

  QFont base_;
  QString full_;
};

}  // namespace

SummaryTileWidget::SummaryTileWidget(QWidget* parent) : QFrame(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 10, 14, 10);
  column->setSpacing(4);

  auto* top = new QHBoxLayout;
  top->setSpacing(5);
  icon_ = new QLabel(this);
  label_ = new QLabel(this);
  styleLabel(label_, TextStyle::callout, SemanticColor::secondary, QFont::Medium);
  top->addWidget(icon_);
  top->addWidget(label_);
  top->addStretch(1);
  column->addLayout(top);

  auto* value = new FittingLabel(this);
  value->setBaseFont(fontOfSize(21, QFont::DemiBold));
  value_ = value;
  column->addWidget(value_);

  detail_ = new QLabel(this);
  styleLabel(detail_, TextStyle::caption, SemanticColor::secondary);
  column->addWidget(detail_);
}

void SummaryTileWidget::setTile(const SummaryTile& tile) {
  if (tile.icon != iconName_) {
    iconName_ = tile.icon;
    const int size = QFontMetrics(label_->font()).height();
    icon_->setPixmap(symbolIcon(tile.icon, colorOf(SemanticColor::secondary, this), size)
                         .pixmap(size, size));
  }
  label_->setText(ts(tile.label));
  static_cast<FittingLabel*>(value_)->setValue(ts(tile.value));
  detail_->setText(ts(tile.detail));
  setAccessibleName(ts(tile.label));
  setAccessibleDescription(ts(tile.detail.empty() ? tile.value : tile.value + ", " + tile.detail));
}

QString SummaryTileWidget::label() const { return label_->text(); }
QString SummaryTileWidget::value() const { return static_cast<FittingLabel*>(value_)->value(); }
QString SummaryTileWidget::detail() const { return detail_->text(); }

void SummaryTileWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  painter.fillPath(card, palette().color(QPalette::Window));
  QColor border = colorOf(SemanticColor::primary, this);
  border.setAlphaF(0.12f);
  painter.setPen(QPen(border, 1));
  painter.drawPath(card);
}

}  // namespace veltrow
