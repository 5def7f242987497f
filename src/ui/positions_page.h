#pragma once

#include <QDialog>
#include <QWidget>
#include <optional>

#include "ui/logic/positions_view.h"
#include "ui/window_context.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace veltrow {

// Compares each keypad's mean signal at every marked laptop position.
class PositionsPage final : public QWidget {
  Q_OBJECT
 public:
  PositionsPage(PageContext& context, QWidget* parent = nullptr);

  QLabel* emptyNote() const { return empty_; }
  QLabel* hint() const { return hint_; }
  QScrollArea* gridArea() const { return area_; }
  // The label in grid row `row` (0 is the header) and column `column`; null when none.
  QLabel* cell(int row, int column) const;
  int rowCount() const;

 public Q_SLOTS:
  void refresh();

 private:
  PageContext& context_;
  QLabel* empty_;
  QScrollArea* area_;
  QGridLayout* grid_ = nullptr;
  // What the grid shows: an unchanged grid is not built again, and keeps its scroll position.
  std::optional<PositionsGrid> shown_;
  QLabel* hint_;
  QWidget* filler_;
};

// The session's events, newest first.
class EventLogPage final : public QWidget {
  Q_OBJECT
 public:
  EventLogPage(PageContext& context, QWidget* parent = nullptr);

  QLabel* emptyNote() const { return empty_; }
  QScrollArea* listArea() const { return area_; }
  // The entries shown, in order.
  struct Shown {
    QString time, kind, detail, location;
    QString locationShown;  // the position as drawn, shortened in its middle when too long
    bool detailShown = false;
  };
  std::vector<Shown> shown() const;

 public Q_SLOTS:
  void refresh();

 private:
  PageContext& context_;
  QLabel* empty_;
  QWidget* filler_;
  QScrollArea* area_;
  QWidget* list_ = nullptr;
  // What the list was last built from: the newest incident and the number of entries.
  std::optional<Uuid> builtNewest_;
  std::size_t builtCount_ = 0;
};

// The mark-position sheet: names the laptop's current position.
class MarkPositionSheet final : public QDialog {
  Q_OBJECT
 public:
  MarkPositionSheet(Monitor& monitor, QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QPushButton* markButton() const { return mark_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  Monitor& monitor_;
  QLineEdit* field_;
  QPushButton* cancel_;
  QPushButton* mark_;
};

}  // namespace veltrow
