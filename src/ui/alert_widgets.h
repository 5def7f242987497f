#pragma once

#include <QDialog>
#include <QFrame>
#include <optional>
#include <string_view>
#include "model/words.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace veltrow {

class Alerts;
class Monitor;
class Preferences;

// What screen readers call the banner; its value is the alert's text and the count.
inline constexpr std::string_view kBannerAccessibleName = QT_TRANSLATE_NOOP("Words", "Alert");

// The strip above the pages while alerts are unacknowledged: the newest alert's text, the
// count when there are several and the Acknowledge button. Hidden when there are none.
class AlertBanner final : public QFrame {
  Q_OBJECT
 public:
  AlertBanner(Alerts& alerts, QWidget* parent = nullptr);
  // Shows the alerts' banner as it is now.
  void refresh();

  QLabel* text() const { return text_; }
  QLabel* count() const { return count_; }
  QPushButton* acknowledgeButton() const { return acknowledge_; }
  // True while a critical alert waits (the banner is red); orange otherwise.
  bool critical() const { return critical_; }

 private:
  Alerts& alerts_;
  QLabel* icon_ = nullptr;
  bool critical_ = false;
  bool styled_ = false;
  QLabel* text_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* acknowledge_ = nullptr;
};

// "Report missed press…": the slot (or "Unknown keypad") and an optional note; Report logs
// "Missed press reported" at the current position.
class MissedPressSheet final : public QDialog {
  Q_OBJECT
 public:
  // `slot` is chosen at first; none: the first assigned slot.
  MissedPressSheet(Monitor& monitor, std::optional<int> slot, QWidget* parent = nullptr);

  QComboBox* slotField() const { return slot_; }
  QLineEdit* noteField() const { return note_; }
  QPushButton* reportButton() const { return report_; }

 private:
  Monitor& monitor_;
  QComboBox* slot_ = nullptr;
  QLineEdit* note_ = nullptr;
  QPushButton* report_ = nullptr;
};

// "Alert settings…": desktop notifications, the sound, the weak-signal thresholds and the fall
// that warns "Signal falling" (within ten samples). Saved in
// the preferences and applied to the alerts and the engine when confirmed.
class AlertSettingsSheet final : public QDialog {
  Q_OBJECT
 public:
  AlertSettingsSheet(Alerts& alerts, Monitor& monitor, Preferences& preferences,
                     QWidget* parent = nullptr);

  QCheckBox* notifyField() const { return notify_; }
  QComboBox* soundField() const { return sound_; }
  QSpinBox* weakField() const { return weak_; }
  QSpinBox* recoveredField() const { return recovered_; }
  QSpinBox* fallField() const { return fall_; }
  QPushButton* saveButton() const { return save_; }

 private:
  QCheckBox* notify_ = nullptr;
  QComboBox* sound_ = nullptr;
  QSpinBox* weak_ = nullptr;
  QSpinBox* recovered_ = nullptr;
  QSpinBox* fall_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace veltrow
