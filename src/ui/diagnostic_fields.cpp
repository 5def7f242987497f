/*
 * Shows a map of strings as a two-column grid of labels, one row per entry. setValues either
 * rewrites the value texts of the rows it has or, when the set of keys differs, deletes every
 * label and builds the rows again. keys_, cells_ and values_ are parallel: position n in each is
 * grid row n, which holds because the map iterates in key order. The width methods let a caller
 * line up the value columns of several grids.
 */
#include "ui/diagnostic_fields.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

#include "ui/style.h"

namespace veltrow {

DiagnosticFields::DiagnosticFields(QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this)) {
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(18);
  grid_->setVerticalSpacing(5);
  grid_->setColumnStretch(1, 1);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

DiagnosticFields::DiagnosticFields(const std::map<std::string, std::string>& values, QWidget* parent)
    : DiagnosticFields(parent) {
  setValues(values);
}

void DiagnosticFields::setValues(const std::map<std::string, std::string>& values) {
  if (values == values_) return;
  // The sizes are compared first because std::equal is given no end for the second range and would
  // read past it if values_ were shorter.
  const bool sameLabels =
      values.size() == values_.size() &&
      std::equal(values.begin(), values.end(), values_.begin(),
                 [](const auto& a, const auto& b) { return a.first == b.first; });
  values_ = values;
  if (sameLabels) {
    std::size_t row = 0;
    for (const auto& [key, value] : values_) {
      const QString text = ts(value);
      if (cells_[row]->text() != text) cells_[row]->setText(text);
      ++row;
    }
    return;
  }

  // Deleting a label also takes it out of the grid and off its parent, so the rows can be numbered
  // from 0 again.
  for (QLabel* label : keys_) delete label;
  for (QLabel* label : cells_) delete label;
  keys_.clear();
  cells_.clear();
  int row = 0;
  for (const auto& [key, value] : values_) {
    auto* label = new QLabel(ts(key), this);
    styleLabel(label, TextStyle::callout, SemanticColor::secondary);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* cell = new QLabel(ts(value), this);
    styleLabel(cell, TextStyle::callout);
    cell->setTextFormat(Qt::PlainText);
    cell->setWordWrap(true);
    cell->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cell->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long values wrap within the grid instead of widening it.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A newly made policy has this flag off, and without it the layout would not ask for the
    // height of the wrapped text.
    policy.setHeightForWidth(true);
    cell->setSizePolicy(policy);
    grid_->addWidget(label, row, 0);
    grid_->addWidget(cell, row, 1);
    keys_.push_back(label);
    cells_.push_back(cell);
    ++row;
  }
}

QStringList DiagnosticFields::labels() const {
  QStringList out;
  for (const QLabel* label : keys_) out << label->text();
  return out;
}

QStringList DiagnosticFields::texts() const {
  QStringList out;
  for (const QLabel* label : cells_) out << label->text();
  return out;
}

int DiagnosticFields::labelWidth() const {
  int width = 0;
  for (const QLabel* label : keys_) width = std::max(width, label->sizeHint().width());
  return width;
}

void DiagnosticFields::setLabelWidth(int width) {
  if (grid_->columnMinimumWidth(0) != width) grid_->setColumnMinimumWidth(0, width);
}

int DiagnosticFields::valueOffset() const {
  // With labels needing 80, a minimum of 100 and spacing 18, values start at 118.
  return std::max(labelWidth(), grid_->columnMinimumWidth(0)) + grid_->horizontalSpacing();
}

QLabel* DiagnosticFields::valueLabel(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < cells_.size()
             ? cells_[static_cast<std::size_t>(row)]
             : nullptr;
}

}  // namespace veltrow
