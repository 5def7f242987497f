#pragma once

#include <QFrame>

#include "ui/logic/shell_view.h"

class QLabel;

namespace veltrow {

// One summary tile: icon and label, a large value and a detail line, on a rounded card.
class SummaryTileWidget final : public QFrame {
  Q_OBJECT
 public:
  explicit SummaryTileWidget(QWidget* parent = nullptr);
  void setTile(const SummaryTile& tile);

  QString label() const;
  QString value() const;
  QString detail() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* icon_;
  QLabel* label_;
  QLabel* value_;
  QLabel* detail_;
  std::string iconName_;
};

}  // namespace veltrow
