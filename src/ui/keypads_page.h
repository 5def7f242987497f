#pragma once

#include <QFrame>
#include <QWidget>
#include <array>

#include "ui/basic_widgets.h"
#include "ui/logic/keypads_view.h"
#include "ui/window_context.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace veltrow {

class SignalChart;

// One clickable keypad row: name, connection, disconnects, sparkline and signal.
class KeypadRowWidget final : public ClickableRow {
  Q_OBJECT
 public:
  explicit KeypadRowWidget(QWidget* parent = nullptr);
  void setRow(const KeypadRowView& row);
  SignalChart* chart() const { return chart_; }

  QString titleText() const;
  QString subtitleText() const;
  // The subtitle as drawn: shortened at its end when the name column is too narrow.
  QString shownSubtitle() const;
  QString linkText() const;
  SemanticColor linkColor() const;
  QString disconnectsText() const;
  QString strengthText() const;
  QString detailText() const;  // "" when the second line is hidden
  bool detailShown() const;
  QString batteryText() const;  // "" when hidden

 Q_SIGNALS:
  // The row's context menu asked to report a missed press on its slot.
  void missedPressRequested();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QLabel* icon_;
  QLabel* title_;
  ElidedLabel* subtitle_;
  DotWidget* dot_;
  QLabel* link_;
  QLabel* battery_;
  QLabel* disconnects_;
  SignalChart* chart_;
  QLabel* strength_;
  QLabel* detail_;
  std::optional<SemanticColor> iconColor_;
};

// The keypads page: the six slots with their signals, and the session's disconnect count.
class KeypadsPage final : public QWidget {
  Q_OBJECT
 public:
  KeypadsPage(PageContext& context, QWidget* parent = nullptr);

  KeypadRowWidget* row(int slotId) const { return rows_.at(static_cast<std::size_t>(slotId - 1)); }
  QWidget* divider(int slotId) const { return dividers_.at(static_cast<std::size_t>(slotId - 1)); }
  QLabel* sessionDisconnects() const { return sessionDisconnects_; }
  QLabel* note() const { return note_; }
  QPushButton* assignButton() const { return assign_; }
  // The column titles, in column order.
  QLabel* columnHeader(std::size_t column) const { return headers_.at(column); }

 public Q_SLOTS:
  void refresh();

 private:
  void clickRow(int slotId);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void alignHeader();

  PageContext& context_;
  std::array<KeypadRowWidget*, kSlotCount> rows_{};
  std::array<QWidget*, kSlotCount> dividers_{};
  std::array<QLabel*, kKeypadColumns.size()> headers_{};
  QHBoxLayout* header_;
  QScrollArea* scroll_;
  QLabel* sessionDisconnects_;
  QLabel* note_;
  QPushButton* assign_;
};

}  // namespace veltrow
