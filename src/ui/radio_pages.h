#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/basic_widgets.h"
#include "ui/logic/held_update.h"
#include "ui/logic/radio_pages_view.h"
#include "ui/window_context.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veltrow {

class DiagnosticFields;

// One clickable row of the nearby and known lists, drawn without a button's decoration: an
// optional leading symbol, the label on one line, the trailing text and a chevron.
class ListRow final : public ClickableRow {
  Q_OBJECT
 public:
  ListRow(bool antenna, QWidget* parent = nullptr);
  void setTexts(const QString& label, const QString& trailing);
  QString labelText() const;
  QString trailingText() const;

 private:
  ElidedLabel* label_;
  QLabel* trailing_;
};

// The rows of a list page with a divider under each; rows are reused between redraws.
class ListRows final : public QWidget {
  Q_OBJECT
 public:
  ListRows(bool antenna, QWidget* parent = nullptr);
  // Shows `count` rows; `fill` gives each its texts.
  void setRows(std::size_t count, const std::function<void(std::size_t, ListRow&)>& fill);
  std::size_t count() const { return shown_; }
  ListRow* row(std::size_t index) const;

 Q_SIGNALS:
  void clicked(std::size_t index);
  // The pointer came onto the rows, or left them.
  void pointerEntered();
  void pointerLeft();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool antenna_;
  QVBoxLayout* column_;
  std::vector<ListRow*> rows_;
  std::vector<QWidget*> dividers_;
  std::size_t shown_ = 0;
};

// "Nearby Bluetooth LE signals": the advertisers heard lately, strongest first.
class NearbyPane final : public QWidget {
  Q_OBJECT
 public:
  NearbyPane(PageContext& context, QWidget* parent = nullptr);
  QLabel* countLabel() const { return count_; }
  QLabel* emptyNote() const { return empty_; }
  ListRows* rows() const { return rows_; }

 public Q_SLOTS:
  void refresh();

 private:
  void show(const NearbyView& view);

  PageContext& context_;
  QLabel* count_;
  QLabel* empty_;
  ListRows* rows_;
  std::vector<InspectTarget> targets_;
  HeldUpdate<NearbyView> held_;  // while the pointer is on the rows
};

// "Known Bluetooth devices": the devices of the latest Mac report in the natural order.
class KnownPane final : public QWidget {
  Q_OBJECT
 public:
  KnownPane(PageContext& context, QWidget* parent = nullptr);
  QLabel* emptyNote() const { return empty_; }
  ListRows* rows() const { return rows_; }

 public Q_SLOTS:
  void refresh();

 private:
  void show(const KnownView& view);

  HeldUpdate<KnownView> held_;  // while the pointer is on the rows
  PageContext& context_;
  QLabel* empty_;
  ListRows* rows_;
  std::vector<InspectTarget> targets_;
};

// "Bluetooth adapter": the radio status and the adapter's report fields.
class AdapterPane final : public QWidget {
  Q_OBJECT
 public:
  // `note`, when given, says why a radio cannot be measured here; an empty text shows nothing.
  AdapterPane(PageContext& context, QWidget* parent = nullptr,
              std::function<std::string()> note = {});
  QLabel* status() const { return status_; }
  QLabel* note() const { return noteLabel_; }
  DiagnosticFields* fields() const { return fields_; }

 public Q_SLOTS:
  void refresh();

 private:
  PageContext& context_;
  std::function<std::string()> note_;
  QLabel* status_;
  QLabel* noteLabel_;
  DiagnosticFields* fields_;
};

// "Current Wi-Fi link": every value the Wi-Fi reading has.
class WiFiLinkView final : public QWidget {
  Q_OBJECT
 public:
  explicit WiFiLinkView(QWidget* parent = nullptr);
  void setReading(const WiFiReading& reading);
  DiagnosticFields* fields() const { return fields_; }

 private:
  DiagnosticFields* fields_;
};

// "Nearby 2.4 GHz Wi-Fi": the survey button, its status and the channels found.
class SurveyPane final : public QWidget {
  Q_OBJECT
 public:
  SurveyPane(PageContext& context, QWidget* parent = nullptr);
  QPushButton* surveyButton() const { return button_; }
  QLabel* status() const { return status_; }
  QWidget* grid() const { return gridHolder_; }
  // The text in grid row `row` (0 is the header) and column `column`; "" past the end.
  QString cell(int row, int column) const;
  int rowCount() const;

 public Q_SLOTS:
  void refresh();

 private:
  PageContext& context_;
  QPushButton* button_;
  QLabel* status_;
  QWidget* gridHolder_;
  QGridLayout* grid_;
  std::vector<SurveyRow> shownRows_;
};

}  // namespace veltrow
