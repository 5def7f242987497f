/*
 * Lets the user pair keypad slots with devices and signals on a draft, and passes the result to
 * the monitor on Save. Monitor changes, listener changes, the toggle, list choices and closing
 * menus lead to refresh(), which gathers the current state, has assignmentSheet() work out what to
 * show, and copies that to the widgets. The choice handlers go the other way: they turn a list
 * index into a value through the options stored in the row, and change the draft. Those stored
 * options must therefore mirror the list's entries. The message lives in the listener when there
 * is one, otherwise in ownMessage_.
 */
#include "ui/assignment_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/monitor.h"
#include "identify/keypad_press_listener.h"
#include "ui/basic_widgets.h"
#include "ui/monitor_observer.h"
#include "ui/style.h"

namespace veltrow {

namespace {

constexpr int kPadding = 24;
// Device labels carry an address, a name, a state and a strength; signal labels are shorter.
constexpr int kDeviceStretch = 3;
constexpr int kSignalStretch = 2;

// The sheet's title is a step above the pages' title-2 headings.
QFont sheetTitleFont() {
  // The title scales with the body font: a 13-point body gives 22 points, a 26-point body 44.
  QFont font = fontOf(TextStyle::body, QFont::Bold);
  font.setPointSizeF(font.pointSizeF() * 22.0 / 13.0);
  return font;
}

// Callers get a plain QComboBox pointer, but the object is an ElidingComboBox; showOptions() and
// the menuClosed connection depend on that.
QComboBox* makeList(QWidget* parent) {
  auto* list = new ElidingComboBox(parent);
  // The sheet has a fixed width: long device labels are shortened in the closed list and shown
  // whole in its menu.
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMinimumContentsLength(12);
  list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return list;
}

// Refills a list only when its options changed, so an open menu is not disturbed by a redraw.
void showOptions(QComboBox* list, std::vector<AssignmentOption>& shown,
                 const std::vector<AssignmentOption>& options, const std::string& selected) {
  const QSignalBlocker blocker(list);
  const auto* eliding = qobject_cast<const ElidingComboBox*>(list);
  // `shown` stays untouched here too, so an index picked from the open menu still finds the value
  // the user saw.
  if (eliding != nullptr && eliding->menuOpen()) return;  // redrawn once the menu closes
  if (shown != options) {
    list->clear();
    for (const AssignmentOption& option : options) {
      list->addItem(ts(option.text), ts(option.value));
    }
    // The stored copy has to change together with the list, as chooseDevice() and chooseSignal()
    // look up the chosen index in it.
    shown = options;
  }
  // The selection is set even when the entries are unchanged, which brings the list back to the
  // draft's value. A value missing from the options leaves -1: nothing selected and no tooltip. If
  // two options share a value, the later one is selected.
  int index = -1;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i].value == selected) index = static_cast<int>(i);
  }
  list->setCurrentIndex(index);
  list->setToolTip(index >= 0 ? list->itemText(index) : QString());
}

}  // namespace

// The rows are built once from the draft's slots, so their number is fixed for the life of the
// sheet. The listener's callback and the monitor's signal both run refresh(), which touches the
// widgets made here; the first redraw therefore comes last. `context` is kept by reference and
// must outlive the sheet.
AssignmentView::AssignmentView(PageContext& context, HidInput* hid, QWidget* parent)
    : QDialog(parent), context_(context), draft_(context.monitor.slots()) {
  setWindowTitle(ts(kAssignTitle));
  if (hid) {
    listener_ = std::make_unique<KeypadPressListener>(context_.runtime, *hid);
    listener_->setOnChange([this] { refresh(); });
  }

  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column_->setSpacing(15);
  // Keeps the layout from setting size limits of its own on the dialog; fitHeight() sets both
  // width and height.
  column_->setSizeConstraint(QLayout::SetNoConstraint);

  auto* title = new QLabel(ts(kAssignTitle), this);
  title->setFont(sheetTitleFont());
  column_->addWidget(title);
  column_->addWidget(wrappedLabel(kAssignIntro, TextStyle::body, SemanticColor::secondary, this));
  radioLine_ = wrappedLabel("", TextStyle::body, SemanticColor::orange, this);
  column_->addWidget(radioLine_);
  toggle_ = new QCheckBox(withAccessKey(kAssignAdvertToggle, u'a'), this);
  column_->addWidget(toggle_);
  advertNote_ = wrappedLabel(kAssignAdvertNote, TextStyle::callout, SemanticColor::secondary, this);
  column_->addWidget(advertNote_);

  grid_ = new QGridLayout;
  grid_->setHorizontalSpacing(12);
  grid_->setVerticalSpacing(12);
  const auto header = [this](std::string_view text) {
    auto* label = new QLabel(ts(text), this);
    styleLabel(label, TextStyle::caption, SemanticColor::secondary, QFont::DemiBold);
    return label;
  };
  grid_->addWidget(header(kAssignColumnKeypad), 0, 0);
  grid_->addWidget(header(kAssignColumnDevice), 0, 1);
  signalHeader_ = header(kAssignColumnSignal);
  grid_->addWidget(signalHeader_, 0, 3);
  // Columns 0 and 2, the titles and press buttons, have no stretch, so the two list columns share
  // the spare width 3 to 2.
  grid_->setColumnStretch(1, kDeviceStretch);
  grid_->setColumnStretch(3, kSignalStretch);

  const auto& slots = draft_.slots();
  // Sized once before the loop, so the Row references and the positions captured by the handlers
  // stay valid.
  rows_.resize(slots.size());
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Row& row = rows_[i];
    // Grid row 0 holds the headers, so the slot at position 0 goes to row 1.
    const int r = static_cast<int>(i) + 1;
    row.title = new QLabel(this);
    row.title->setFont(fontOf(TextStyle::body, QFont::Medium));
    grid_->addWidget(row.title, r, 0);
    row.device = makeList(this);
    // The access key that refresh() puts in the title works through this buddy: it moves the focus
    // to the device list.
    row.title->setBuddy(row.device);
    grid_->addWidget(row.device, r, 1);
    row.press = new QPushButton(this);
    row.press->setAutoDefault(false);
    // The grid does not shift while a row listens.
    fitBothTexts(row.press, kAssignPress, kAssignCancelPress);
    grid_->addWidget(row.press, r, 2);
    row.signal = makeList(this);
    grid_->addWidget(row.signal, r, 3);
    // QComboBox emits activated for the user's choices and not for setCurrentIndex(), so a redraw
    // does not come back here as a choice.
    connect(row.device, &QComboBox::activated, this, [this, i](int index) { chooseDevice(i, index); });
    connect(row.signal, &QComboBox::activated, this, [this, i](int index) { chooseSignal(i, index); });
    // Lists held while their menu was open take the latest entries once it closes.
    for (QComboBox* list : {row.device, row.signal}) {
      connect(static_cast<ElidingComboBox*>(list), &ElidingComboBox::menuClosed, this,
              &AssignmentView::refresh);
    }
    connect(row.press, &QPushButton::clicked, this, [this, i] { pressKey(i); });
  }
  column_->addLayout(grid_);

  message_ = wrappedLabel("", TextStyle::callout, SemanticColor::secondary, this);
  column_->addWidget(message_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cancel_ = new QPushButton(withAccessKey(kAssignCancel, u'c'), this);
  cancel_->setAutoDefault(false);
  save_ = new QPushButton(withAccessKey(kAssignSave, u's'), this);
  save_->setDefault(true);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  column_->addLayout(buttons);

  // Set before the signal is connected, so the initial state does not count as a change by the
  // user.
  toggle_->setChecked(draft_.useAdvert());
  connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
    draft_.setUseAdvert(on);
    refresh();
  });
  // Escape rejects the dialog as well; either way nothing is assigned.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, &AssignmentView::save);
  connect(&context_.observer, &MonitorObserver::changed, this, &AssignmentView::refresh);
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(application, &QGuiApplication::applicationStateChanged, this,
            &AssignmentView::applicationStateChanged);
  }
  refresh();
}

// The callback is removed before stop(), so that a change published while stopping cannot redraw a
// sheet that is being destroyed.
AssignmentView::~AssignmentView() {
  if (listener_) {
    listener_->setOnChange(nullptr);
    listener_->stop();
  }
}

std::string AssignmentView::message() const {
  return listener_ ? listener_->message() : ownMessage_;
}

// With a listener the text is stored there and its change callback redraws; without one it is
// stored here and the redraw is called directly.
void AssignmentView::setMessage(std::string text) {
  if (listener_) {
    listener_->setMessage(std::move(text));  // publishes, which redraws
    return;
  }
  ownMessage_ = std::move(text);
  refresh();
}

// Reads the monitor, the listener and the draft and changes none of them, so it may run at any
// time after construction. Without a listener no slot is listening and key presses are reported as
// unavailable.
void AssignmentView::refresh() {
  const Monitor& monitor = context_.monitor;
  const std::string text = message();
  AssignmentInputs inputs{monitor.devices(), monitor.nearby()};
  inputs.running = monitor.running();
  inputs.reportAvailable = monitor.reportAvailable();
  inputs.scanning = monitor.scanning();
  inputs.radioStatus = monitor.radioStatus();
  inputs.listening = listener_ ? listener_->slotID() : std::nullopt;
  inputs.message = text;
  inputs.keyPressAvailable = listener_ != nullptr;
  const AssignmentSheetView view = assignmentSheet(draft_, inputs);

  radioLine_->setVisible(view.radioLine.has_value());
  radioLine_->setText(view.radioLine ? ts(*view.radioLine) : QString());
  {
    // setChecked() would otherwise emit toggled, whose handler writes to the draft and calls
    // refresh() again from inside this one.
    const QSignalBlocker blocker(toggle_);
    toggle_->setChecked(view.useAdvert);
  }
  toggle_->setEnabled(view.toggleEnabled);
  advertNote_->setVisible(view.useAdvert);
  signalHeader_->setVisible(view.useAdvert);
  // Without the signal column the device lists take the whole width.
  grid_->setColumnStretch(3, view.useAdvert ? kSignalStretch : 0);
  for (std::size_t i = 0; i < rows_.size() && i < view.rows.size(); ++i) {
    Row& row = rows_[i];
    const AssignmentRowView& shown = view.rows[i];
    // Alt and the slot's number reach its list.
    row.title->setText(withAccessKey(shown.title, QChar(u'1' + static_cast<char16_t>(i))));
    showOptions(row.device, row.deviceOptions, shown.deviceOptions, shown.device);
    row.device->setAccessibleName(ts(shown.deviceAccessibleName));
    row.device->setEnabled(shown.listsEnabled);
    row.signal->setVisible(view.useAdvert);
    // A hidden signal list keeps its old entries; the refresh that shows the column again brings
    // them up to date.
    if (view.useAdvert) showOptions(row.signal, row.signalOptions, shown.signalOptions, shown.beacon);
    row.signal->setAccessibleName(ts(shown.signalAccessibleName));
    row.signal->setEnabled(shown.listsEnabled);
    row.press->setText(ts(shown.pressText));
    row.press->setAccessibleName(ts(shown.pressAccessibleName));
    row.press->setToolTip(ts(shown.pressTooltip));
    row.press->setEnabled(shown.pressEnabled);
  }
  message_->setVisible(view.message.has_value());
  message_->setText(view.message ? ts(*view.message) : QString());
  save_->setEnabled(view.saveEnabled);
  // Comes last, because the texts and visibility set above decide how tall the sheet must be.
  fitHeight(view.width);
}

// The width is fixed first, as the height of the wrapped labels depends on it. activate() makes
// the layout take in widgets just shown or hidden. Both the current and the minimum size are
// compared, since a sheet may have the right size by chance without being fixed to it; when both
// match, no resize is made.
void AssignmentView::fitHeight(int width) {
  if (this->width() != width || minimumWidth() != width) setFixedWidth(width);
  column_->activate();
  const int height = column_->hasHeightForWidth() ? column_->heightForWidth(width)
                                                  : column_->sizeHint().height();
  const int fitted = std::max(height, column_->minimumSize().height());
  if (this->height() != fitted || minimumHeight() != fitted) setFixedHeight(fitted);
}

// `position` is the row's place in the draft, not a slot id, and `index` the entry in its list.
// The draft answers a choice with the text to show under the grid. An index outside the stored
// options is ignored.
void AssignmentView::chooseDevice(std::size_t position, int index) {
  if (position >= rows_.size()) return;
  const auto& options = rows_[position].deviceOptions;
  if (index < 0 || static_cast<std::size_t>(index) >= options.size()) return;
  const std::string address = options[static_cast<std::size_t>(index)].value;
  setMessage(draft_.chooseDevice(address, reportedName(context_.monitor.devices(), address),
                                 position));
  refresh();
}

void AssignmentView::chooseSignal(std::size_t position, int index) {
  if (position >= rows_.size()) return;
  const auto& options = rows_[position].signalOptions;
  if (index < 0 || static_cast<std::size_t>(index) >= options.size()) return;
  // Unlike a device choice this sets no message, so the text under the grid stays and the redraw
  // has to be called here.
  draft_.chooseSignal(options[static_cast<std::size_t>(index)].value, position,
                      context_.monitor.nearby());
  refresh();
}

// The button works as a switch: pressed on the row that is listening, it stops and clears the
// message; on another row it starts listening for that slot. The listener knows slots by id, the
// draft by position, so both are needed. Without a listener nothing happens.
void AssignmentView::pressKey(std::size_t position) {
  if (!listener_ || position >= draft_.slots().size()) return;
  const int slot = draft_.slots()[position].id;
  if (listener_->slotID() == slot) {
    listener_->stop();
    listener_->setMessage("");
    return;
  }
  // The listener shows the returned text and publishes it, which redraws the lists too.
  listener_->start(slot, [this, position](const std::string& address, const std::string& name) {
    return draft_.chooseDevice(address, name, position);
  });
}

// On success accept() closes the sheet through done(). Otherwise the sheet stays open with the
// draft as it was, and the outcome's message, or an empty one, replaces the old text.
void AssignmentView::save() {
  const SaveOutcome outcome = saveAssignments(
      draft_, [this](const std::vector<Slot>& slots) { return context_.monitor.assign(slots); });
  if (outcome.close) {
    accept();
    return;
  }
  setMessage(outcome.message.value_or(std::string()));
}

// Leaving the application ends the wait for a key press. The checks keep the focus message from
// appearing when no row was listening.
void AssignmentView::applicationStateChanged(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive || !listener_ || !listener_->listening()) return;
  listener_->stop();
  listener_->setMessage(std::string(kAssignFocusLost));
}

// accept(), reject(), Escape and closing the window all pass through here. The listener stops
// first, so no key press changes the draft once the dialog has finished.
void AssignmentView::done(int result) {
  if (listener_) listener_->stop();
  QDialog::done(result);
}

}  // namespace veltrow
