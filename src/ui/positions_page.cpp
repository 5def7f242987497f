/*
 * Builds two pages that redraw themselves from the engine and a small dialog that sends one typed
 * note back to it. Each page connects its refresh() to the shared observer and then calls it once,
 * so it is correct before the first change arrives. A refresh first switches between the empty
 * text and the scroll area, then compares the new content with what was built last. Only a
 * difference leads to a new widget tree, which replaces the old one in the scroll area. The read
 * accessors look at those widgets, not at the engine.
 */
#include "ui/positions_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "engine/monitor.h"
#include "ui/basic_widgets.h"
#include "ui/monitor_observer.h"
#include "ui/style.h"

namespace veltrow {

PositionsPage::PositionsPage(PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(pageTitle(kPositionsTitle, this));
  auto* intro = new QLabel(ts(kPositionsIntro), this);
  intro->setWordWrap(true);
  styleLabel(intro, TextStyle::callout, SemanticColor::secondary);
  column->addWidget(intro);

  empty_ = new QLabel(ts(kPositionsEmpty), this);
  styleLabel(empty_, TextStyle::body, SemanticColor::secondary);
  empty_->setContentsMargins(0, 12, 0, 12);
  column->addWidget(empty_);

  area_ = makeVerticalScrollArea(this);
  column->addWidget(area_, 1);
  hint_ = new QLabel(ts(kPositionsHint), this);
  hint_->setWordWrap(true);
  styleLabel(hint_, TextStyle::caption, SemanticColor::secondary);
  column->addWidget(hint_);
  // The filler and the scroll area have the same stretch and are never visible together, so one of
  // them takes the spare height and the title stays at the top.
  filler_ = new QWidget(this);
  filler_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  column->addWidget(filler_, 1);

  connect(&context_.observer, &MonitorObserver::changed, this, &PositionsPage::refresh);
  refresh();
}

// With no positions this returns early and leaves the old grid and shown_ in place. If the same
// positions come back, the kept grid is simply made visible again without a rebuild. That is why
// cell() and rowCount() must also check that the area is not hidden.
void PositionsPage::refresh() {
  const Monitor& monitor = context_.monitor;
  const bool empty = monitor.positions().empty();
  empty_->setVisible(empty);
  area_->setVisible(!empty);
  hint_->setVisible(!empty);
  filler_->setVisible(empty);
  if (empty) return;

  PositionsGrid grid = positionsGrid(monitor.positions(), monitor.slots());
  // The prepared grid is compared rather than the raw engine data, so a change that alters none of
  // its content builds no widgets.
  if (grid == shown_) return;
  auto* holder = new QWidget;
  auto* layout = new QGridLayout(holder);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setHorizontalSpacing(18);
  layout->setVerticalSpacing(10);
  layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  for (std::size_t c = 0; c < grid.headers.size(); ++c) {
    auto* header = new QLabel(ts(grid.headers[c]), holder);
    styleLabel(header, TextStyle::caption, SemanticColor::secondary, QFont::DemiBold);
    layout->addWidget(header, 0, static_cast<int>(c));
  }
  // The position column is at least 120 points wide and takes the spare width.
  layout->setColumnMinimumWidth(0, 120);
  layout->setColumnStretch(0, 1);
  // Row 0 holds the headers, so positions start at row 1. Within a row, c runs on from the last
  // pad: with two pads the readings fill columns 1 and 2, the disconnects column 3 and the missed
  // presses column 4. The order must match grid.headers.
  int r = 1;
  for (const PositionRow& row : grid.rows) {
    auto* name = new QLabel(ts(row.name), holder);
    name->setFont(fontOf(TextStyle::body, QFont::Medium));
    // A long name wraps, so the readings beside it never leave the page.
    name->setWordWrap(true);
    // Without this the label guesses the format, and a name with angle brackets could be read as
    // rich text.
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name, r, 0);
    int c = 1;
    for (const PositionCell& cell : row.pads) {
      auto* value = new QLabel(ts(cell.text), holder);
      value->setToolTip(ts(cell.tooltip));
      layout->addWidget(value, r, c++);
    }
    layout->addWidget(new QLabel(ts(row.disconnects), holder), r, c++);
    auto* missed = new QLabel(ts(row.missedPresses.text), holder);
    missed->setToolTip(ts(row.missedPresses.tooltip));
    layout->addWidget(missed, r, c);
    ++r;
  }
  area_->setWidget(holder);  // deletes the previous grid
  // The previous layout died with its holder in setWidget(), so grid_ must move to the new one at
  // once.
  grid_ = layout;
  shown_ = std::move(grid);
}

// Row 0 gives the headers. Gives null while the empty text shows and for a place without a label.
// isHidden() looks at the page's own switch, so this also works before the window is on screen.
QLabel* PositionsPage::cell(int row, int column) const {
  if (!grid_ || area_->isHidden()) return nullptr;
  QLayoutItem* item = grid_->itemAtPosition(row, column);
  return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

// Counts the header row too: three positions give 4.
int PositionsPage::rowCount() const {
  if (!grid_ || area_->isHidden()) return 0;
  return grid_->rowCount();
}

EventLogPage::EventLogPage(PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(pageTitle(kEventsTitle, this));
  empty_ = new QLabel(ts(kEventsEmpty), this);
  styleLabel(empty_, TextStyle::body, SemanticColor::secondary);
  column->addWidget(empty_);
  filler_ = new QWidget(this);
  filler_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  column->addWidget(filler_, 1);
  area_ = makeVerticalScrollArea(this);
  column->addWidget(area_, 1);

  connect(&context_.observer, &MonitorObserver::changed, this, &EventLogPage::refresh);
  refresh();
}

void EventLogPage::refresh() {
  const auto& events = context_.monitor.events();
  const bool empty = events.empty();
  empty_->setVisible(empty);
  filler_->setVisible(empty);
  area_->setVisible(!empty);
  // The newest id and the count together tell whether the list must be rebuilt. The count alone
  // would miss an entry that arrives just as another is dropped. The empty check comes first
  // because front() on an empty container is undefined.
  const std::optional<Uuid> newest = empty ? std::nullopt : std::optional<Uuid>(events.front().id);
  // The list changes only when an incident arrives, so most redraws leave it as it is.
  if (list_ && newest == builtNewest_ && events.size() == builtCount_) return;
  builtNewest_ = newest;
  builtCount_ = events.size();

  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (const EventEntry& entry : eventLog(events, context_.timeText)) {
    auto* row = new QWidget(list);
    // shown() finds the row and its labels by these object names and uses the time, kind and
    // location without a null check, so a rename must be made in both places.
    row->setObjectName(QStringLiteral("eventRow"));
    auto* line = new QHBoxLayout(row);
    // A little room on the right keeps the position clear of the scroll bar.
    line->setContentsMargins(0, 7, 6, 7);
    line->setSpacing(16);
    auto* time = new QLabel(ts(entry.time), row);
    time->setObjectName(QStringLiteral("time"));
    styleLabel(time, TextStyle::body, SemanticColor::secondary);
    time->setFixedWidth(90);
    line->addWidget(time, 0, Qt::AlignTop);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(3);
    auto* kind = new QLabel(ts(entry.kind), row);
    kind->setObjectName(QStringLiteral("kind"));
    kind->setFont(fontOf(TextStyle::body, QFont::DemiBold));
    middle->addWidget(kind);
    // An entry without detail gets no label at all, which is how shown() tells the two cases
    // apart.
    if (entry.detail) {
      auto* detail = new QLabel(ts(*entry.detail), row);
      detail->setObjectName(QStringLiteral("detail"));
      detail->setFont(fontOf(TextStyle::callout));
      detail->setWordWrap(true);
      detail->setTextFormat(Qt::PlainText);
      detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
      middle->addWidget(detail);
    }
    // Only the middle has a stretch factor, so it takes what the others leave. In a row 800 wide
    // that is at least 392: 800 less the margin 6, two gaps of 16, the time's 90 and the
    // location's 280.
    line->addLayout(middle, 1);
    auto* location = new ElidedLabel(row);
    location->setObjectName(QStringLiteral("location"));
    location->setText(ts(entry.location));
    location->setToolTip(QString());
    setTextColor(location, SemanticColor::secondary);
    location->setMaximumWidth(280);
    line->addWidget(location, 0, Qt::AlignTop);
    rows->addWidget(row);
    rows->addWidget(makeDivider(list));
  }
  // Takes the spare height, so a few rows stay together at the top.
  rows->addStretch(1);
  area_->setWidget(list);  // deletes the previous list
  list_ = list;
}

std::vector<EventLogPage::Shown> EventLogPage::shown() const {
  std::vector<Shown> out;
  if (!list_ || area_->isHidden()) return out;
  for (QWidget* row : list_->findChildren<QWidget*>(QStringLiteral("eventRow"),
                                                   Qt::FindDirectChildrenOnly)) {
    Shown entry;
    entry.time = row->findChild<QLabel*>(QStringLiteral("time"))->text();
    entry.kind = row->findChild<QLabel*>(QStringLiteral("kind"))->text();
    if (const auto* detail = row->findChild<QLabel*>(QStringLiteral("detail"))) {
      entry.detail = detail->text();
      entry.detailShown = true;
    }
    const auto* location = row->findChild<ElidedLabel*>(QStringLiteral("location"));
    entry.location = location->text();
    entry.locationShown = location->shownText();
    out.push_back(entry);
  }
  return out;
}

MarkPositionSheet::MarkPositionSheet(Monitor& monitor, QWidget* parent)
    : QDialog(parent), monitor_(monitor) {
  setWindowTitle(ts(kMarkSheetTitle));
  setFixedWidth(385);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(15);
  column->setSizeConstraint(QLayout::SetFixedSize);
  auto* title = pageTitle(kMarkSheetTitle, this);
  column->addWidget(title);
  auto* note = new QLabel(ts(kMarkSheetNote), this);
  note->setWordWrap(true);
  // The layout sizes the dialog to its contents, so the wrapping note needs a width of its own:
  // 385 less the two margins of 24 is 337.
  note->setFixedWidth(385 - 48);
  styleLabel(note, TextStyle::body, SemanticColor::secondary);
  column->addWidget(note);
  field_ = new QLineEdit(this);
  field_->setPlaceholderText(ts(kMarkSheetPlaceholder));
  column->addWidget(field_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cancel_ = new QPushButton(withAccessKey(kMarkSheetCancel, u'c'), this);
  // Buttons in a dialog are auto-default, so a focused Cancel would otherwise take over the Enter
  // key from the mark button.
  cancel_->setAutoDefault(false);
  mark_ = new QPushButton(withAccessKey(kMarkSheetConfirm, u'm'), this);
  mark_->setDefault(true);
  // The field starts empty and textChanged fires only on a change, so the first state is set by
  // hand. While the button is disabled, Enter does nothing.
  mark_->setEnabled(false);
  buttons->addWidget(cancel_);
  buttons->addWidget(mark_);
  column->addLayout(buttons);

  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    mark_->setEnabled(canMarkPosition(text.toStdString()));
  });
  // Escape rejects the dialog, which only closes it.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // The note reaches the engine before accept() closes the dialog, so code that reacts to the
  // acceptance runs after the mark was made.
  connect(mark_, &QPushButton::clicked, this, [this] {
    // The text goes exactly as typed; the engine trims it.
    monitor_.markPosition(field_->text().toStdString());
    accept();
  });
}

}  // namespace veltrow
