#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "ui/logic/assignment_view.h"
#include "ui/window_context.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veltrow {

class HidInput;
class KeypadPressListener;

// The keypad assignment sheet. It edits a private copy of the slots, identifies keypads by a
// key press while a row listens, and hands the whole list to Monitor::assign only on save.
// The listener is stopped when the sheet closes and when the application stops being active.
class AssignmentView final : public QDialog {
  Q_OBJECT
 public:
  // Without `hid` key presses cannot be read; the sheet then offers the lists only.
  AssignmentView(PageContext& context, HidInput* hid, QWidget* parent = nullptr);
  ~AssignmentView() override;

  const AssignmentDraft& draft() const { return draft_; }
  // The listener of key-press identification; null without HID input.
  KeypadPressListener* listener() const { return listener_.get(); }
  // The message under the grid ("" when none).
  std::string message() const;

  QLabel* radioLine() const { return radioLine_; }
  QCheckBox* advertToggle() const { return toggle_; }
  QLabel* advertNote() const { return advertNote_; }
  QLabel* signalHeader() const { return signalHeader_; }
  QComboBox* deviceList(int row) const { return rows_.at(static_cast<std::size_t>(row)).device; }
  QComboBox* signalList(int row) const { return rows_.at(static_cast<std::size_t>(row)).signal; }
  QPushButton* pressButton(int row) const { return rows_.at(static_cast<std::size_t>(row)).press; }
  QLabel* messageLabel() const { return message_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* saveButton() const { return save_; }

  void done(int result) override;

 public Q_SLOTS:
  void refresh();

 private:
  struct Row {
    QLabel* title = nullptr;
    QComboBox* device = nullptr;
    QPushButton* press = nullptr;
    QComboBox* signal = nullptr;
    std::vector<AssignmentOption> deviceOptions;
    std::vector<AssignmentOption> signalOptions;
  };

  void setMessage(std::string text);
  void chooseDevice(std::size_t position, int index);
  void chooseSignal(std::size_t position, int index);
  void pressKey(std::size_t position);
  void save();
  void applicationStateChanged(Qt::ApplicationState state);
  void fitHeight(int width);

  PageContext& context_;
  AssignmentDraft draft_;
  std::unique_ptr<KeypadPressListener> listener_;
  std::string ownMessage_;  // the message while there is no listener to hold it

  QVBoxLayout* column_;
  QLabel* radioLine_;
  QCheckBox* toggle_;
  QLabel* advertNote_;
  QGridLayout* grid_;
  QLabel* signalHeader_;
  std::vector<Row> rows_;
  QLabel* message_;
  QPushButton* cancel_;
  QPushButton* save_;
};

}  // namespace veltrow
