#pragma once

#include <QWidget>
#include <map>
#include <string>
#include <vector>

class QGridLayout;
class QLabel;

namespace veltrow {

// A label-and-value grid: one row per entry, labels in plain ascending text order (upper case
// before lower case) in the secondary colour, values selectable. Callout text throughout.
class DiagnosticFields final : public QWidget {
  Q_OBJECT
 public:
  explicit DiagnosticFields(QWidget* parent = nullptr);
  explicit DiagnosticFields(const std::map<std::string, std::string>& values,
                            QWidget* parent = nullptr);

  // Shows `values`; rows whose labels stay the same are updated in place, so a selection in
  // an unchanged value survives a redraw.
  void setValues(const std::map<std::string, std::string>& values);
  const std::map<std::string, std::string>& values() const { return values_; }

  // What is shown, top to bottom: the labels and their values.
  QStringList labels() const;
  QStringList texts() const;
  QLabel* valueLabel(int row) const;

  // The width the labels need, and a wider label column, so that several grids one below the
  // other can start their values at the same place.
  int labelWidth() const;
  void setLabelWidth(int width);
  // Where the values start, from the grid's left edge.
  int valueOffset() const;

 private:
  QGridLayout* grid_;
  std::map<std::string, std::string> values_;
  std::vector<QLabel*> keys_;
  std::vector<QLabel*> cells_;
};

}  // namespace veltrow
