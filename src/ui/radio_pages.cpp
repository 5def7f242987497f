/*
 * Draws the radio pages from the monitor's current state. The context's observer announces a
 * change, the pane's refresh() reads the monitor again, and helper functions turn the state into
 * texts that go into existing widgets. Nearby and Known pass their new view through a hold first,
 * so rows under the pointer keep their order, and they keep a target list parallel to the rows to
 * resolve clicks. The survey table is rebuilt only when its rows differ. The constructors end with
 * a first refresh(), except for the Wi-Fi view, which waits for setReading().
 */
#include "ui/radio_pages.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "engine/monitor.h"
#include "ui/basic_widgets.h"
#include "ui/diagnostic_fields.h"
#include "ui/monitor_observer.h"
#include "ui/style.h"
#include "model/platform_texts.h"

namespace veltrow {

namespace {

// The two list symbols, drawn here so that they are tinted like the bundled ones.
constexpr const char* kAntennaSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)"
    R"(<g fill="none" stroke="#000" stroke-width="2" stroke-linecap="round">)"
    R"(<path d="M6.3 5.2a9 9 0 0 0 0 13.6"/><path d="M17.7 5.2a9 9 0 0 1 0 13.6"/>)"
    R"(<path d="M9.2 8.4a4.6 4.6 0 0 0 0 7.2"/><path d="M14.8 8.4a4.6 4.6 0 0 1 0 7.2"/>)"
    R"(</g><circle cx="12" cy="12" r="2" fill="#000"/></svg>)";
constexpr const char* kChevronSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)"
    R"(<path d="M9 5l7 7-7 7" fill="none" stroke="#000" stroke-width="2.4" )"
    R"(stroke-linecap="round" stroke-linejoin="round"/></svg>)";

// Renders the black SVG onto a transparent pixmap, then SourceIn replaces its colour with the tint
// while keeping the alpha of the drawn shape. Size 16 at a ratio of 2 gives 32 by 32 pixels that
// are shown as 16 by 16. The ratio is set last, so the painting above works in device pixels.
QPixmap symbol(const char* svg, const QColor& tint, int size) {
  QSvgRenderer renderer{QByteArray(svg)};
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(pixmap.rect(), tint);
  painter.end();
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

// Starts empty; the pages set the text afterwards, so the wording can follow the state without a
// new label.
QLabel* secondaryText(QWidget* parent, TextStyle style = TextStyle::body) {
  return wrappedLabel("", style, SemanticColor::secondary, parent);
}

}  // namespace

ListRow::ListRow(bool antenna, QWidget* parent) : ClickableRow(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 7, 0, 7);
  // Symbols follow the font's height, so they grow with the text: a height of 16 gives a 16 pixel
  // antenna and a 12 pixel chevron.
  const int size = QFontMetrics(font()).height();
  if (antenna) {
    auto* icon = new QLabel(this);
    icon->setPixmap(symbol(kAntennaSvg, colorOf(SemanticColor::teal, this), size));
    row->addWidget(icon);
  }
  label_ = new ElidedLabel(this);
  row->addWidget(label_, 1);
  trailing_ = new QLabel(this);
  trailing_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(trailing_);
  auto* chevron = new QLabel(this);
  chevron->setPixmap(symbol(kChevronSvg, colorOf(SemanticColor::secondary, this), size * 3 / 4));
  row->addWidget(chevron);
}

void ListRow::setTexts(const QString& label, const QString& trailing) {
  label_->setText(label);
  trailing_->setText(trailing);
  // The texts sit in child labels, so the row itself must carry them for a screen reader to
  // announce it as one item.
  setAccessibleName(label);
  setAccessibleDescription(trailing);
}

QString ListRow::labelText() const { return label_->text(); }
QString ListRow::trailingText() const { return trailing_->text(); }


ListRows::ListRows(bool antenna, QWidget* parent)
    : QWidget(parent), antenna_(antenna), column_(plainColumn(this, 0)) {}

// Adds rows until there are enough and hides the surplus instead of deleting it. Going from 5 rows
// to 3 hides rows 3 and 4; going on to 4 shows row 3 again with fresh texts. Rows in use are
// filled on each call, hidden ones are not.
void ListRows::setRows(std::size_t count, const std::function<void(std::size_t, ListRow&)>& fill) {
  while (rows_.size() < count) {
    auto* row = new ListRow(antenna_, this);
    // Taken before the push, so it equals the row's place in rows_. Rows are never reordered or
    // removed, so the captured index stays right for the row's lifetime.
    const std::size_t index = rows_.size();
    connect(row, &ListRow::clicked, this, [this, index] { Q_EMIT clicked(index); });
    column_->addWidget(row);
    auto* divider = makeDivider(this);
    column_->addWidget(divider);
    rows_.push_back(row);
    dividers_.push_back(divider);
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const bool shown = i < count;
    rows_[i]->setVisible(shown);
    dividers_[i]->setVisible(shown);
    if (shown) fill(i, *rows_[i]);
  }
  // Set after the filling, so row() and count() still give the previous number while `fill` runs.
  shown_ = count;
  setVisible(count > 0);
}

// Tests against the rows shown, not those allocated, so a hidden spare row is reported as null.
ListRow* ListRows::row(std::size_t index) const {
  return index < shown_ ? rows_[index] : nullptr;
}

// Qt sends no leave event to a parent when the pointer moves onto its child, so crossing from row
// to row inside the list does not end the hold.
void ListRows::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  Q_EMIT pointerEntered();
}

void ListRows::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  Q_EMIT pointerLeft();
}

NearbyPane::NearbyPane(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* column = plainColumn(this);
  auto* header = new QHBoxLayout;
  header->addWidget(pageTitle(kNearbyPageTitle, this));
  header->addStretch(1);
  count_ = secondaryText(this);
  count_->setWordWrap(false);
  header->addWidget(count_);
  column->addLayout(header);
  auto* note = secondaryText(this, TextStyle::callout);
  note->setText(ts(kNearbyNote));
  column->addWidget(note);
  empty_ = secondaryText(this);
  empty_->setContentsMargins(0, 14, 0, 14);
  column->addWidget(empty_);
  rows_ = new ListRows(true, this);
  // Read once here: without an inspect action the rows stay visible but take no clicks.
  rows_->setEnabled(context_.actions.canInspect());
  connect(rows_, &ListRows::clicked, this, [this](std::size_t index) {
    // The row number is only a position; targets_ is filled in the same order by show() and turns
    // it into a device.
    if (index >= targets_.size()) return;
    const InspectTarget target = targets_[index];  // the sheet may redraw this page
    context_.actions.inspect(target.paired, target.beacon, target.name);
  });
  column->addWidget(rows_);
  // A row never moves under the pointer: the new order waits until the pointer leaves.
  connect(rows_, &ListRows::pointerEntered, this, [this] { held_.hold(); });
  connect(rows_, &ListRows::pointerLeft, this, [this] {
    // Shows the view that was kept back during the hold, if there is one; otherwise the page is
    // already up to date.
    if (auto view = held_.release()) show(*view);
  });
  connect(&context_.observer, &MonitorObserver::changed, this, &NearbyPane::refresh);
  refresh();
}

// The view is computed on each change, even during a hold. When offer() returns nothing the page
// is left untouched, and the pointerLeft handler draws later.
void NearbyPane::refresh() {
  if (auto view = held_.offer(nearbyView(context_.monitor.nearby(), context_.monitor.running())))
    show(*view);
}

void NearbyPane::show(const NearbyView& view) {
  count_->setText(ts(view.count));
  empty_->setVisible(view.empty.has_value());
  empty_->setText(view.empty ? ts(*view.empty) : QString());
  targets_.clear();
  // Rebuilt together with the rows and from the same view; if only one of them changed, a click
  // would open a different device from the one displayed.
  for (const NearbyRow& row : view.rows) targets_.push_back(row.target);
  // setRows() calls the lambda before it returns, so the reference to the view is not used after
  // the view is gone.
  rows_->setRows(view.rows.size(), [&view](std::size_t i, ListRow& row) {
    row.setTexts(ts(view.rows[i].label), ts(view.rows[i].signal));
  });
}

// Works like NearbyPane, with the same hold and the same parallel targets, but without the antenna
// symbol and the count label.
KnownPane::KnownPane(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* column = plainColumn(this);
  column->addWidget(pageTitle(kKnownTitle, this));
  empty_ = secondaryText(this);
  column->addWidget(empty_);
  rows_ = new ListRows(false, this);
  rows_->setEnabled(context_.actions.canInspect());
  connect(rows_, &ListRows::clicked, this, [this](std::size_t index) {
    if (index >= targets_.size()) return;
    // A copy, because a redraw during inspect() would clear targets_ and leave a reference
    // dangling.
    const InspectTarget target = targets_[index];
    context_.actions.inspect(target.paired, target.beacon, target.name);
  });
  column->addWidget(rows_);
  connect(rows_, &ListRows::pointerEntered, this, [this] { held_.hold(); });
  connect(rows_, &ListRows::pointerLeft, this, [this] {
    if (auto view = held_.release()) show(*view);
  });
  connect(&context_.observer, &MonitorObserver::changed, this, &KnownPane::refresh);
  refresh();
}

void KnownPane::refresh() {
  // Held back like the nearby list: a device that appears or drops out would otherwise shift the
  // rows just as the user clicks.
  if (auto view = held_.offer(knownView(context_.monitor.devices(), context_.monitor.running())))
    show(*view);
}

void KnownPane::show(const KnownView& view) {
  empty_->setVisible(view.empty.has_value());
  empty_->setText(view.empty ? ts(*view.empty) : QString());
  // Cleared even when the view has no rows, so no target of an earlier report remains.
  targets_.clear();
  for (const KnownRow& row : view.rows) targets_.push_back(row.target);
  rows_->setRows(view.rows.size(), [&view](std::size_t i, ListRow& row) {
    row.setTexts(ts(view.rows[i].label), ts(view.rows[i].trailing));
  });
}

AdapterPane::AdapterPane(PageContext& context, QWidget* parent, std::function<std::string()> note)
    : QWidget(parent), context_(context), note_(std::move(note)) {
  auto* column = plainColumn(this);
  column->addWidget(pageTitle(kAdapterTitle, this));
  status_ = secondaryText(this);
  column->addWidget(status_);
  noteLabel_ = secondaryText(this);
  // Without this a QLabel guesses the format, and a note containing angle brackets could be
  // rendered as markup.
  noteLabel_->setTextFormat(Qt::PlainText);
  noteLabel_->setWordWrap(true);
  noteLabel_->hide();
  column->addWidget(noteLabel_);
  help_ = secondaryText(this, TextStyle::callout);
  help_->setWordWrap(true);
  help_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(help_);
  fields_ = new DiagnosticFields(this);
  column->addWidget(fields_);
  connect(&context_.observer, &MonitorObserver::changed, this, &AdapterPane::refresh);
  refresh();
}

// Three parts hide independently: the note when its text is empty, the help when the status has no
// guidance, and the fields when there is no controller report. The status line stays.
void AdapterPane::refresh() {
  const std::string& status = context_.monitor.radioStatus();
  status_->setText(ts(shownValue(status)));
  // Asked again on each change, so the note may appear, change or vanish while the page is open. A
  // missing function counts as an empty note.
  const std::string note = note_ ? note_() : std::string();
  noteLabel_->setText(qs(note));
  noteLabel_->setVisible(!note.empty());
  // Looked up by the raw status, not by the displayed text, so translation does not affect the
  // match.
  const RadioGuidance* guidance = radioGuidance(status);
  help_->setVisible(guidance != nullptr);
  help_->setText(guidance ? ts(guidance->help) : QString());
  const auto& controller = context_.monitor.controller();
  fields_->setValues(shownReportFields(controller));
  fields_->setVisible(!controller.empty());
}

// Has no access to the monitor: the owner must call setReading() once at the start and again after
// each change.
WiFiLinkView::WiFiLinkView(QWidget* parent) : QWidget(parent) {
  auto* column = plainColumn(this, 6);
  column->addWidget(pageTitle(kWifiTitle, this));
  fields_ = new DiagnosticFields(this);
  column->addWidget(fields_);
}

void WiFiLinkView::setReading(const WiFiReading& reading) { fields_->setValues(wifiLinkFields(reading)); }

SurveyPane::SurveyPane(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* column = plainColumn(this);
  auto* header = new QHBoxLayout;
  header->addWidget(pageTitle(kSurveyTitle, this));
  header->addStretch(1);
  button_ = new QPushButton(this);
  // Keeps its place while a survey runs.
  fitBothTexts(button_, kSurveyButton, kSurveyButtonBusy);
  // Only starts the survey. Progress and results come back through the observer, which calls
  // refresh().
  connect(button_, &QPushButton::clicked, this, [this] { context_.monitor.survey(); });
  header->addWidget(button_);
  column->addLayout(header);
  status_ = secondaryText(this, TextStyle::callout);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  column->addWidget(status_);
  // A holder of its own lets the header and the channel rows be hidden together with one call.
  gridHolder_ = new QWidget(this);
  grid_ = new QGridLayout(gridHolder_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(32);
  grid_->setVerticalSpacing(4);
  const std::string_view headers[] = {kSurveyColumnChannel, kSurveyColumnNetworks,
                                      kSurveyColumnStrongest};
  for (int c = 0; c < 3; ++c) {
    auto* label = new QLabel(ts(headers[c]), gridHolder_);
    styleLabel(label, TextStyle::caption, SemanticColor::primary, QFont::Bold);
    grid_->addWidget(label, 0, c, Qt::AlignLeft);
  }
  // Column 3 has no cells; its stretch takes the spare width, so the three real columns stay
  // together on the left.
  grid_->setColumnStretch(3, 1);
  column->addWidget(gridHolder_);
  connect(&context_.observer, &MonitorObserver::changed, this, &SurveyPane::refresh);
  refresh();
}

void SurveyPane::refresh() {
  const Monitor& monitor = context_.monitor;
  const SurveyView view = surveyView(monitor.running(), monitor.surveying(), monitor.surveyStatus(),
                                     monitor.surveyChannels());
  button_->setText(withAccessKey(view.button, u'w'));
  button_->setEnabled(view.buttonEnabled);
  status_->setText(ts(view.status));
  gridHolder_->setVisible(!view.rows.empty());
  // Compared only after the button and status are updated, because those can change while the
  // channels stay the same.
  if (view.rows == shownRows_) return;
  // Starts at row 1 to keep the header. Deleting a label also removes its layout item, but a
  // QGridLayout never lowers its rowCount(): after 13 channels and then 4, rows 5 to 13 still
  // count and hold nothing, hence the null test.
  for (int r = grid_->rowCount() - 1; r >= 1; --r) {
    for (int c = 0; c < 3; ++c) {
      if (QLayoutItem* item = grid_->itemAtPosition(r, c)) delete item->widget();
    }
  }
  int r = 1;
  for (const SurveyRow& row : view.rows) {
    int c = 0;
    for (const std::string* text : {&row.channel, &row.networks, &row.strongest}) {
      auto* label = new QLabel(ts(*text), gridHolder_);
      grid_->addWidget(label, r, c++, Qt::AlignLeft);
    }
    ++r;
  }
  // Stored last, as the record of what the grid now holds; the comparison above relies on it.
  shownRows_ = view.rows;
}

// The row test also covers a hidden grid, where rowCount() is 0 and even the header reads as
// empty. Columns without a label give an empty string too.
QString SurveyPane::cell(int row, int column) const {
  if (row >= rowCount()) return {};
  QLayoutItem* item = grid_->itemAtPosition(row, column);
  const auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
  return label ? label->text() : QString();
}

// Counts the header, so 3 channels give 4. isHidden() tells whether the grid itself was hidden, so
// the count is right even before the window is on screen, when isVisible() would be false.
int SurveyPane::rowCount() const {
  return gridHolder_->isHidden() ? 0 : static_cast<int>(shownRows_.size()) + 1;
}

}  // namespace veltrow
