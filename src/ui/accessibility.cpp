#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include "ui/alert_widgets.h"
#include "ui/basic_widgets.h"
#include "ui/chart_widget.h"
#include "ui/keypads_page.h"
#include "ui/logic/keypads_view.h"
#include "ui/summary_tile_widget.h"

namespace veltrow {
namespace {

// A widget whose description is its value: readers that ask for the value get it too.
class ValuedWidget : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QAccessibleWidget::text(QAccessible::Description);
    return QAccessibleWidget::text(t);
  }
};

// A keypad row: pressing it does what a click does.
class RowAccessible final : public ValuedWidget {
 public:
  explicit RowAccessible(KeypadRowWidget* row) : ValuedWidget(row, QAccessible::Button) {}
  QStringList actionNames() const override {
    return QStringList{pressAction()} + ValuedWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      Q_EMIT static_cast<KeypadRowWidget*>(widget())->clicked();
      return;
    }
    ValuedWidget::doAction(action);
  }
};

// A summary tile is read as one label: its name and value say all its own labels do.
class TileAccessible final : public ValuedWidget {
 public:
  explicit TileAccessible(SummaryTileWidget* tile) : ValuedWidget(tile, QAccessible::StaticText) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// A shortened label is read whole, as the label it looks like.
class ElidedAccessible final : public QAccessibleWidget {
 public:
  explicit ElidedAccessible(ElidedLabel* label)
      : QAccessibleWidget(label, QAccessible::StaticText) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return static_cast<ElidedLabel*>(widget())->text();
    }
    return QAccessibleWidget::text(t);
  }
};

// A chart's value is its summary; a sparkline's is also a number, its latest strength in dBm.
class ChartAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ChartAccessible(ChartWidget* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description || t == QAccessible::Value) return chart()->summary();
    return QAccessibleWidget::text(t);
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface && sparkline() != nullptr) {
      return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QVariant currentValue() const override {
    const std::optional<int> latest = sparkline()->latest();
    return latest ? QVariant(*latest) : QVariant();
  }
  void setCurrentValue(const QVariant&) override {}  // read only
  QVariant maximumValue() const override { return kSparklineTop; }
  QVariant minimumValue() const override { return kSparklineBottom; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  ChartWidget* chart() const { return static_cast<ChartWidget*>(widget()); }
  SignalChart* sparkline() const { return qobject_cast<SignalChart*>(widget()); }
};

QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  if (auto* row = qobject_cast<KeypadRowWidget*>(object)) return new RowAccessible(row);
  if (auto* tile = qobject_cast<SummaryTileWidget*>(object)) return new TileAccessible(tile);
  if (auto* chart = qobject_cast<ChartWidget*>(object)) return new ChartAccessible(chart);
  if (auto* label = qobject_cast<ElidedLabel*>(object)) return new ElidedAccessible(label);
  if (auto* banner = qobject_cast<AlertBanner*>(object)) {
    return new ValuedWidget(banner, QAccessible::AlertMessage);
  }
  return nullptr;
}

}  // namespace

void installAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(accessibleFor);
    return true;
  }();
  (void)installed;
}

}  // namespace veltrow
