/*
 * Builds the keypads page and keeps it in step with the monitor. The row widgets are created once,
 * and refresh() then turns each slot, its reading and its disconnect count into a KeypadRowView
 * that setRow() writes into the labels. Sparklines take another path: each chart pulls its points
 * from the monitor's history through a callback. Clicks and context menu requests travel the other
 * way, carrying a slot id to context_.actions. The column titles sit in a layout of their own,
 * outside the scroll area, so they line up only while both use the same widths, padding and
 * spacing.
 */
#include "ui/keypads_page.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "engine/monitor.h"
#include "model/platform_texts.h"
#include "seams/runtime.h"
#include "ui/basic_widgets.h"
#include "ui/chart_widget.h"
#include "ui/monitor_observer.h"
#include "ui/style.h"

namespace veltrow {

namespace {

constexpr int kRowHeight = 47;
// Padding and spacing are shared by the rows and the title line; a value changed for only one of
// them would shift the titles off their columns.
constexpr int kRowPadding = 13;
constexpr int kColumnSpacing = 10;

// The rows' card: a rounded rectangle in the window background colour.
class Card final : public QWidget {
 public:
  explicit Card(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    // The colour is looked up at each paint, so a changed palette shows at the next repaint. The
    // corners outside the path stay unpainted.
    painter.fillPath(path, palette().color(QPalette::Window));
  }
};

// A text column's width: its design width, or what its title needs in this desktop's fonts
// (a larger font, as qt6ct or a desktop's text scaling sets, would clip "Disconnects").
// The signal column also fits each source it names under the strength, which is longer in
// some languages ("Bluetooth-LE-Verbindung").
int columnWidth(std::size_t c) {
  const KeypadColumn& column = kKeypadColumns[c];
  const QFontMetrics metrics(fontOf(TextStyle::caption, QFont::DemiBold));
  // The title is measured after translation, with 2 pixels to spare: a design width of 60 and a
  // title 70 wide give 72, while a title 50 wide leaves 60.
  int width = std::max(column.width, metrics.horizontalAdvance(ts(column.title)) + 2);
  // Index 4 is the signal column's place in kKeypadColumns; the row constructor uses the same
  // index, so reordering the columns means changing both.
  if (c == 4) {
    const QFontMetrics detail(fontOf(TextStyle::caption));
    for (const std::string_view source :
         {kSourceConnectedLink, kSourceBluetoothLELink, kSourceAdvertisement, kSourceMacReport,
          std::string_view(QT_TRANSLATE_NOOP("Words", "No signal reported")),
          std::string_view(QT_TRANSLATE_NOOP("Words", "No reading"))}) {
      width = std::max(width, detail.horizontalAdvance(ts(shownValue(source))) + 2);
    }
  }
  return width;
}

QLabel* fixedLabel(QWidget* parent, int width, Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setFixedWidth(width);
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

}  // namespace

// Creates the widgets without texts; setRow() fills them. The order in which columns join the
// layout has to match kKeypadColumns: name 0, connection 1, disconnects 2, chart 3, signal 4.
KeypadRowWidget::KeypadRowWidget(QWidget* parent) : ClickableRow(parent) {
  setFixedHeight(kRowHeight);
  setAccessibleDescription(QString());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kRowPadding, 0, kRowPadding, 0);
  row->setSpacing(kColumnSpacing);

  // Name column, taking the remaining width.
  auto* name = new QHBoxLayout;
  name->setSpacing(10);
  icon_ = new QLabel(this);
  icon_->setFixedSize(22, 22);
  icon_->setAlignment(Qt::AlignCenter);
  name->addWidget(icon_);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(1);
  title_ = new QLabel(this);
  styleLabel(title_, TextStyle::headline);
  // One line: a long keypad name is shortened at its end rather than cut off.
  subtitle_ = new ElidedLabel(this, Qt::ElideRight);
  subtitle_->setFont(fontOf(TextStyle::caption));
  setTextColor(subtitle_, SemanticColor::secondary);
  // An ignored width hint keeps a long name from widening this column and squeezing the fixed
  // ones; the label takes the space that is left and elides to it.
  subtitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  titles->addStretch(1);
  titles->addWidget(title_);
  titles->addWidget(subtitle_);
  titles->addStretch(1);
  name->addLayout(titles, 1);
  row->addLayout(name, 1);

  // Connection column.
  auto* connection = new QWidget(this);
  connection->setFixedWidth(columnWidth(1));
  auto* connectionColumn = new QVBoxLayout(connection);
  connectionColumn->setContentsMargins(0, 0, 0, 0);
  connectionColumn->setSpacing(1);
  auto* connectionRow = new QHBoxLayout;
  connectionRow->setSpacing(5);
  dot_ = new DotWidget(7, connection);
  link_ = new QLabel(connection);
  connectionRow->addWidget(dot_);
  connectionRow->addWidget(link_, 1);
  battery_ = new QLabel(connection);
  styleLabel(battery_, TextStyle::caption, SemanticColor::secondary);
  battery_->hide();
  // With equal stretches above and below, the connection line is centred alone while the battery
  // label is hidden, since a hidden widget takes no room in the layout.
  connectionColumn->addStretch(1);
  connectionColumn->addLayout(connectionRow);
  connectionColumn->addWidget(battery_);
  connectionColumn->addStretch(1);
  row->addWidget(connection);

  disconnects_ = fixedLabel(this, columnWidth(2), Qt::AlignRight);
  row->addWidget(disconnects_);

  // No width is set on the chart here, so its own size has to agree with the width of
  // kKeypadColumns[3], which the title above it uses.
  chart_ = new SignalChart(this);
  row->addWidget(chart_);

  auto* signal = new QWidget(this);
  signal->setFixedWidth(columnWidth(4));
  auto* signalColumn = new QVBoxLayout(signal);
  signalColumn->setContentsMargins(0, 0, 0, 0);
  signalColumn->setSpacing(1);
  strength_ = new QLabel(signal);
  styleLabel(strength_, TextStyle::headline);
  strength_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  detail_ = new QLabel(signal);
  styleLabel(detail_, TextStyle::caption, SemanticColor::secondary);
  detail_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  signalColumn->addStretch(1);
  signalColumn->addWidget(strength_);
  signalColumn->addWidget(detail_);
  signalColumn->addStretch(1);
  row->addWidget(signal);
}

void KeypadRowWidget::setRow(const KeypadRowView& row) {
  // iconColor_ starts empty, so the first call always draws the symbol; later calls draw it again
  // only when the row's colour differs, which spares the work on most refreshes.
  if (iconColor_ != row.icon) {
    iconColor_ = row.icon;
    const int size = 17;
    icon_->setPixmap(symbolIcon("keyboard", colorOf(row.icon, this), size).pixmap(size, size));
  }
  title_->setText(ts(row.title));
  subtitle_->setText(ts(row.subtitle));
  dot_->setColor(row.linkDot);
  link_->setText(ts(row.linkText));
  disconnects_->setText(ts(row.disconnects));
  // An empty battery text hides the line instead of leaving a blank one, which would push the
  // connection text off centre.
  battery_->setVisible(!row.battery.empty());
  battery_->setText(ts(row.battery));
  strength_->setText(ts(row.strength));
  // Only an absent detail hides the line; a detail that is present but empty stays shown.
  detail_->setVisible(row.detail.has_value());
  detail_->setText(row.detail ? ts(*row.detail) : QString());
  setToolTip(ts(row.tooltip));
  setAccessibleName(ts(keypadRowName(row)));
  setAccessibleDescription(ts(keypadRowValue(row)));
}

QString KeypadRowWidget::batteryText() const {
  // isHidden() follows the label's own visibility setting, so the text is still reported while the
  // page itself is off screen, where isVisible() would be false.
  return battery_->isHidden() ? QString() : battery_->text();
}

void KeypadRowWidget::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* report =
      menu.addAction(QCoreApplication::translate("Words", "Report missed press\u2026"));
  // exec() waits until the menu closes and returns null when it is dismissed, so the signal goes
  // out only when the entry was chosen.
  if (menu.exec(event->globalPos()) == report) Q_EMIT missedPressRequested();
}

QString KeypadRowWidget::titleText() const { return title_->text(); }
QString KeypadRowWidget::subtitleText() const { return subtitle_->text(); }
QString KeypadRowWidget::shownSubtitle() const { return subtitle_->shownText(); }
QString KeypadRowWidget::linkText() const { return link_->text(); }
SemanticColor KeypadRowWidget::linkColor() const { return dot_->color(); }
QString KeypadRowWidget::disconnectsText() const { return disconnects_->text(); }
QString KeypadRowWidget::strengthText() const { return strength_->text(); }
QString KeypadRowWidget::detailText() const { return detail_->isHidden() ? QString() : detail_->text(); }
bool KeypadRowWidget::detailShown() const { return !detail_->isHidden(); }


KeypadsPage::KeypadsPage(PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(10);

  auto* titleRow = new QHBoxLayout;
  auto* title = pageTitle(kKeypadsTitle, this);
  titleRow->addWidget(title);
  titleRow->addStretch(1);
  auto* group = new QWidget(this);
  // The tooltip sits on the wrapper because Qt passes a child's unhandled tooltip event to its
  // parent; label and number both show it this way.
  group->setToolTip(ts(kSessionDisconnectsTooltip));
  auto* groupRow = new QHBoxLayout(group);
  groupRow->setContentsMargins(0, 0, 0, 0);
  groupRow->setSpacing(5);
  groupRow->addWidget(new QLabel(ts(kSessionDisconnectsLabel), group));
  sessionDisconnects_ = new QLabel(group);
  sessionDisconnects_->setFont(fontOf(TextStyle::body, QFont::Bold));
  groupRow->addWidget(sessionDisconnects_);
  titleRow->addWidget(group);
  assign_ = new QPushButton(withAccessKey(kAssignButton, u'g'), this);
  // Asked once, at construction; refresh() leaves the button's state alone.
  assign_->setEnabled(context_.actions.canOpen(Sheet::assign));
  connect(assign_, &QPushButton::clicked, this,
          [this] { context_.actions.openSheet(Sheet::assign); });
  titleRow->addWidget(assign_);
  page->addLayout(titleRow);

  auto* header = new QHBoxLayout;
  header_ = header;
  header->setContentsMargins(kRowPadding, 0, kRowPadding, 0);
  header->setSpacing(kColumnSpacing);
  for (std::size_t c = 0; c < kKeypadColumns.size(); ++c) {
    const KeypadColumn& column = kKeypadColumns[c];
    auto* label = new QLabel(ts(column.title), this);
    headers_[c] = label;
    styleLabel(label, TextStyle::caption, SemanticColor::secondary, QFont::DemiBold);
    label->setAlignment((column.trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // A column without a design width takes the remaining space, as the name column does in each
    // row through its stretch of 1.
    if (column.width > 0) {
      // The chart's column is as wide as its sparkline; the text columns fit their titles.
      label->setFixedWidth(c == 3 ? column.width : columnWidth(c));
      header->addWidget(label);
    } else {
      header->addWidget(label, 1);
    }
  }
  page->addLayout(header);

  auto* scroll = makeVerticalScrollArea(this);
  // Stored before the event filter is installed, because eventFilter() and alignHeader() read
  // scroll_ and header_.
  scroll_ = scroll;
  // The titles stay above their columns when the rows' scroll bar takes its share of the width.
  scroll->verticalScrollBar()->installEventFilter(this);
  auto* card = new Card(scroll);
  auto* rows = new QVBoxLayout(card);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // Widgets are stored at id - 1, so slot 3 is rows_[2]. refresh() fills them by position in
  // slots(), while clicks and charts look up by id; the two agree only while slots()[i] has the id
  // i + 1.
  for (int id = 1; id <= kSlotCount; ++id) {
    auto* row = new KeypadRowWidget(card);
    const int slotId = id;
    connect(row, &KeypadRowWidget::clicked, this, [this, slotId] { clickRow(slotId); });
    connect(row, &KeypadRowWidget::missedPressRequested, this,
            [this, slotId] { context_.actions.reportMissedPress(slotId); });
    // The history is looked up each time the chart calls this, not when it is set. The span is a
    // view of the monitor's own points, so it must not be kept across a change of the history; a
    // slot without history gives an empty span.
    row->chart()->setSource([this, slotId] {
      const Monitor& monitor = context_.monitor;
      const auto it = monitor.history().find(slotId);
      const std::span<const SignalPoint> points =
          it == monitor.history().end() ? std::span<const SignalPoint>() : it->second;
      return std::make_pair(points, chartNow(monitor.updated(), context_.runtime.now()));
    });
    rows->addWidget(row);
    rows_[static_cast<std::size_t>(id - 1)] = row;
    // Inset 12 points on both sides.
    auto* divider = new QWidget(card);
    auto* inset = new QHBoxLayout(divider);
    inset->setContentsMargins(12, 0, 12, 0);
    inset->addWidget(makeDivider(divider));
    rows->addWidget(divider);
    // The wrapper is kept rather than the line inside it, so hiding it takes the inset layout away
    // as well.
    dividers_[static_cast<std::size_t>(id - 1)] = divider;
  }
  rows->addStretch(1);
  // The card's layout has to exist before setWidget(), or Qt would not show the card; the scroll
  // area owns the card from here on.
  scroll->setWidget(card);
  page->addWidget(scroll, 1);

  note_ = new QLabel(this);
  note_->setWordWrap(true);
  styleLabel(note_, TextStyle::callout, SemanticColor::secondary);
  page->addWidget(note_);

  connect(&context_.observer, &MonitorObserver::changed, this, &KeypadsPage::refresh);
  // Fills the page at once, without waiting for the next change signal. It needs the rows, the
  // count label and the note, so it comes last.
  refresh();
}

bool KeypadsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->verticalScrollBar() &&
      (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
       event->type() == QEvent::Resize)) {
    alignHeader();
  }
  // The event is passed on after the margins are set, so the scroll bar still handles it as usual.
  return QWidget::eventFilter(watched, event);
}

void KeypadsPage::alignHeader() {
  const QScrollBar* bar = scroll_->verticalScrollBar();
  // The list's focus ring insets the rows on both sides.
  const int ring = scroll_->frameWidth();
  // isVisibleTo() tells whether the bar would show once the scroll area does, so the margin is
  // right even while the page is hidden. With a ring of 1 and a bar 14 wide, the left margin is 14
  // and the right one 28, or 14 without the bar.
  const int trailing = ring + kRowPadding + (bar->isVisibleTo(scroll_) ? bar->width() : 0);
  header_->setContentsMargins(ring + kRowPadding, 0, trailing, 0);
}

void KeypadsPage::refresh() {
  const Monitor& monitor = context_.monitor;
  const auto& slots = monitor.slots();
  // Runs over the widgets, not the slots: with four slots the remaining rows and their dividers
  // are hidden, and a longer slot list could not index past the arrays.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const bool present = i < slots.size();
    rows_[i]->setVisible(present);
    if (!present) {
      dividers_[i]->setVisible(false);
      continue;
    }
    const Slot& slot = slots[i];
    // Stays empty when the monitor has no reading for this slot; keypadRow() then builds the view
    // from the slot and its disconnects alone.
    std::optional<Reading> reading;
    if (const auto it = monitor.readings().find(slot.id); it != monitor.readings().end()) {
      reading = it->second;
    }
    const KeypadRowView view = keypadRow(slot, reading, monitor.disconnects(slot));
    rows_[i]->setRow(view);
    dividers_[i]->setVisible(view.divider);
    // setRow() does not touch the chart, so it needs its own repaint to pick up new points.
    rows_[i]->chart()->update();
  }
  sessionDisconnects_->setText(QString::number(monitor.sessionDisconnects()));
  note_->setText(ts(keypadNote(slots)));
}

void KeypadsPage::clickRow(int slotId) {
  const auto& slots = context_.monitor.slots();
  const auto it = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.id == slotId; });
  // The slot may have gone since the row was filled; the click then does nothing.
  if (it == slots.end()) return;
  const Slot slot = *it;  // the action may change the engine's slots
  // Only the action and the subtitle are used here, so the reading and the disconnect count are
  // left out; both fields must therefore follow from the slot alone.
  const KeypadRowView view = keypadRow(slot, std::nullopt, std::nullopt);
  if (view.action == RowAction::inspect) {
    context_.actions.inspect(slot.device, slot.beacon, view.subtitle);
  } else {
    context_.actions.openSheet(Sheet::assign);
  }
}

}  // namespace veltrow
