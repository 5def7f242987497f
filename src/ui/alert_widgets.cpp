/*
 * Draws the strip of waiting alerts and builds two dialogs, one that logs a missed press and one
 * that edits the alert settings. The banner keeps no alert data: refresh() reads the Alerts object
 * afresh and turns it into colour, text and visibility. Both dialogs follow one order:
 * sheetColumn() makes the heading and layout, the constructor adds a form, and addButtons()
 * appends the buttons. Nothing is reported or saved until the confirming button's handler runs,
 * which reads the fields, acts on them and calls accept().
 */
#include "ui/alert_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "alerts/alert_preferences.h"
#include "alerts/alerts.h"
#include "engine/monitor.h"
#include "model/text.h"
#include "ui/basic_widgets.h"
#include "ui/style.h"

namespace veltrow {
namespace {

constexpr int kSheetWidth = 385;

// The standard layout of a sheet: title, note, fields, then Cancel and the confirming button.
QVBoxLayout* sheetColumn(QDialog* sheet, std::string_view title, std::string_view note) {
  sheet->setWindowTitle(ts(title));
  sheet->setFixedWidth(kSheetWidth);
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(15);
  // The dialog takes its size from the layout, so it grows with its fields and cannot be resized
  // by hand.
  column->setSizeConstraint(QLayout::SetFixedSize);
  column->addWidget(pageTitle(title, sheet));
  auto* text = wrappedLabel(note, TextStyle::body, SemanticColor::secondary, sheet);
  // 385 less the 24-pixel margins on both sides leaves 337; a set width lets the wrapped text work
  // out its height.
  text->setFixedWidth(kSheetWidth - 48);
  column->addWidget(text);
  return column;
}

// Connects Cancel but returns the confirming button unconnected: the caller must attach its action
// and call accept(). The access key is the first character of `confirm`, such as R for "Report";
// an empty text gives a null QChar, as there is no character to read.
QPushButton* addButtons(QDialog* sheet, QVBoxLayout* column, std::string_view confirm) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(withAccessKey(QT_TRANSLATE_NOOP("Words", "Cancel"), u'c'), sheet);
  // Without this, Cancel would become the default button while it has the focus, and Enter would
  // press it.
  cancel->setAutoDefault(false);
  auto* ok = new QPushButton(withAccessKey(confirm, confirm.empty() ? QChar() : QChar(confirm[0])), sheet);
  ok->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  column->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, sheet, &QDialog::reject);
  return ok;
}

}  // namespace

// Nothing here subscribes to `alerts`, so refresh() has to be called from outside after a change.
// The reference is kept and must outlive the banner. The closing refresh() gives a new banner its
// colour and hides it when no alert waits.
AlertBanner::AlertBanner(Alerts& alerts, QWidget* parent) : QFrame(parent), alerts_(alerts) {
  // The style sheet in refresh() selects the frame by this name, which keeps the fill and border
  // off the labels inside.
  setObjectName(QStringLiteral("alertBanner"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 8, 8);
  row->setSpacing(10);
  icon_ = new QLabel(this);
  row->addWidget(icon_);
  text_ = new QLabel(this);
  styleLabel(text_, TextStyle::body, SemanticColor::primary);
  text_->setFont(fontOf(TextStyle::body, QFont::DemiBold));
  row->addWidget(text_, 1);
  count_ = new QLabel(this);
  styleLabel(count_, TextStyle::callout, SemanticColor::secondary);
  row->addWidget(count_);
  acknowledge_ = new QPushButton(withAccessKey(QT_TRANSLATE_NOOP("Words", "Acknowledge"), u'k'), this);
  acknowledge_->setAutoDefault(false);
  row->addWidget(acknowledge_);
  connect(acknowledge_, &QPushButton::clicked, this, [this] { alerts_.acknowledge(); });
  refresh();
}

void AlertBanner::refresh() {
  const auto& banner = alerts_.banner();
  // Red while anything critical waits, orange for warnings only.
  const bool critical = std::any_of(banner.begin(), banner.end(), [](const BannerAlert& a) {
    return a.level == AlertLevel::critical;
  });
  // styled_ forces the first pass: with warnings only, critical is false and equals the initial
  // critical_, so a new banner would otherwise get no colour. Later the style sheet and icon are
  // rebuilt just when the level changes.
  if (critical_ != critical || !styled_) {
    critical_ = critical;
    styled_ = true;
    const QColor tint = colorOf(critical ? SemanticColor::red : SemanticColor::orange, this);
    setStyleSheet(QStringLiteral("#alertBanner { background-color: rgba(%1, %2, %3, 38);"
                                 " border: 1px solid rgba(%1, %2, %3, 140); border-radius: 6px; }")
                      .arg(tint.red())
                      .arg(tint.green())
                      .arg(tint.blue()));
    icon_->setPixmap(symbolIcon("exclamationmark.triangle.fill", tint, 16).pixmap(16, 16));
  }
  text_->setText(ts(bannerText(banner)));
  count_->setText(ts(bannerCount(banner)));
  count_->setVisible(banner.size() > 1);
  setAccessibleName(ts(kBannerAccessibleName));
  // One alert is read as its text alone; from two on, the separator and the count follow.
  // accessibility.cpp hands this description out as the banner's value too.
  const std::string count = banner.size() > 1 ? std::string(kSeparator) + bannerCount(banner) : "";
  setAccessibleDescription(ts(bannerText(banner) + count));
  // An empty list gets this far as well, so bannerText() and bannerCount() are called with it
  // before the strip is hidden.
  setVisible(!banner.empty());
}

MissedPressSheet::MissedPressSheet(Monitor& monitor, std::optional<int> slot, QWidget* parent)
    : QDialog(parent), monitor_(monitor) {
  auto* column = sheetColumn(
      this, QT_TRANSLATE_NOOP("Words", "Report missed press"),
      QT_TRANSLATE_NOOP("Words",
                        "Logs a press the keypad did not deliver, at the current position."));
  auto* form = new QFormLayout;
  slot_ = new QComboBox(this);
  for (const Slot& s : monitor_.slots()) {
    if (!s.assigned()) continue;
    // The id travels as the item's data, because skipped slots make list positions differ from
    // ids. With slots 1 and 3 assigned and 3 asked for, 3 is added second and index 1 is chosen;
    // asking for the unassigned slot 2 leaves the first entry chosen.
    slot_->addItem(ts(s.title()) + qs(std::string(kSeparator) + s.subtitle()), s.id);
    if (slot && s.id == *slot) slot_->setCurrentIndex(slot_->count() - 1);
  }
  slot_->addItem(QCoreApplication::translate("Words", "Unknown keypad"), 0);
  if (slot && *slot == 0) slot_->setCurrentIndex(slot_->count() - 1);
  form->addRow(withAccessKey(QT_TRANSLATE_NOOP("Words", "Keypad"), u'k'), slot_);
  note_ = new QLineEdit(this);
  note_->setPlaceholderText(
      QCoreApplication::translate("Words", "Optional note, e.g. judge 3, routine 12"));
  form->addRow(withAccessKey(QT_TRANSLATE_NOOP("Words", "Note"), u'n'), note_);
  column->addLayout(form);
  report_ = addButtons(this, column, QT_TRANSLATE_NOOP("Words", "Report"));
  report_->setEnabled(monitor_.running());
  connect(report_, &QPushButton::clicked, this, [this] {
    const int id = slot_->currentData().toInt();
    // The item data 0 means the unknown keypad and is reported as no slot.
    monitor_.reportMissedPress(id == 0 ? std::nullopt : std::optional<int>(id),
                               note_->text().toStdString());
    accept();
  });
}

AlertSettingsSheet::AlertSettingsSheet(Alerts& alerts, Monitor& monitor, Preferences& preferences,
                                       QWidget* parent)
    : QDialog(parent) {
  auto* column = sheetColumn(
      this, QT_TRANSLATE_NOOP("Words", "Alert settings"),
      QT_TRANSLATE_NOOP("Words",
                        "Drops and warnings show in the banner until acknowledged; these choose "
                        "what else tells you."));
  const AlertPreferences stored = AlertPreferences::load(preferences);
  auto* form = new QFormLayout;
  notify_ = new QCheckBox(withAccessKey(QT_TRANSLATE_NOOP("Words", "Desktop notifications"), u'd'), this);
  notify_->setChecked(stored.alerts.notify);
  form->addRow(QString(), notify_);
  sound_ = new QComboBox(this);
  sound_->addItem(QCoreApplication::translate("Words", "Off"));
  sound_->addItem(QCoreApplication::translate("Words", "Once"));
  sound_->addItem(QCoreApplication::translate("Words", "Repeat every 10 s until acknowledged"));
  // The order of the entries must match SoundMode's numeric values: the enum is cast to an index
  // here and back again on Save.
  sound_->setCurrentIndex(static_cast<int>(stored.alerts.sound));
  form->addRow(withAccessKey(QT_TRANSLATE_NOOP("Words", "Sound"), u'o'), sound_);
  auto dbm = [this](int value) {
    auto* box = new QSpinBox(this);
    // The range comes before the value: a new QSpinBox spans 0 to 99 and would turn -80 into 0.
    box->setRange(-127, 0);
    box->setSuffix(QStringLiteral(" dBm"));
    box->setValue(value);
    return box;
  };
  weak_ = dbm(stored.weakSignal.weakDbm);
  form->addRow(withAccessKey(QT_TRANSLATE_NOOP("Words", "Weak signal at or below"), u'w'), weak_);
  recovered_ = dbm(stored.weakSignal.recoveredDbm);
  form->addRow(withAccessKey(QT_TRANSLATE_NOOP("Words", "Recovered at"), u'r'), recovered_);
  fall_ = new QSpinBox(this);
  fall_->setRange(1, 100);
  fall_->setSuffix(QStringLiteral(" dB"));
  fall_->setValue(stored.weakSignal.fallDb);
  form->addRow(withAccessKey(QT_TRANSLATE_NOOP("Words", "Signal falling by"), u'f'), fall_);
  column->addLayout(form);
  save_ = addButtons(this, column, QT_TRANSLATE_NOOP("Words", "Save"));
  // Save needs a recovery level strictly above the weak one: with weak at -80, a recovery of -80
  // disables it and -79 enables it.
  auto check = [this] { save_->setEnabled(recovered_->value() > weak_->value()); };
  connect(weak_, &QSpinBox::valueChanged, this, check);
  connect(recovered_, &QSpinBox::valueChanged, this, check);
  connect(save_, &QPushButton::clicked, this, [this, &alerts, &monitor, &preferences, stored] {
    // Starting from the copy loaded on opening keeps settings that have no field here. The choice
    // is stored first, then handed to the alerts and the monitor; these objects are captured by
    // reference and must outlive the sheet.
    AlertPreferences chosen = stored;
    chosen.alerts.notify = notify_->isChecked();
    chosen.alerts.sound = static_cast<SoundMode>(sound_->currentIndex());
    chosen.weakSignal.weakDbm = weak_->value();
    chosen.weakSignal.recoveredDbm = recovered_->value();
    chosen.weakSignal.fallDb = fall_->value();
    chosen.save(preferences);
    alerts.setSettings(chosen.alerts);
    monitor.setWeakSignalThresholds(chosen.weakSignal);
    accept();
  });
}

}  // namespace veltrow
