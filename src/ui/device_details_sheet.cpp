/*
 * Builds a dialog about one device and keeps it in step with the monitor. The constructor creates
 * every widget once, and after that render() alone decides what is shown: it turns the monitor's
 * state, the remembered records, the cached profile and the identity read into one view, then
 * fills or hides each section. Three sources lead there: the observer's signal through refresh(),
 * the identity reader's change callback, and the background profile lookup. The chart differs in
 * that it pulls its samples from the remembered beacon whenever it paints.
 */
#include "ui/device_details_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "engine/monitor.h"
#include "radio/cached_profile.h"
#include "seams/runtime.h"
#include "ui/basic_widgets.h"
#include "ui/chart_widget.h"
#include "ui/diagnostic_fields.h"
#include "ui/monitor_observer.h"
#include "ui/style.h"

namespace veltrow {

namespace {

constexpr int kInset = 22;

QLabel* headline(std::string_view text, QWidget* parent) {
  auto* label = new QLabel(ts(text), parent);
  styleLabel(label, TextStyle::headline);
  return label;
}

QLabel* note(std::string_view text, TextStyle style, QWidget* parent) {
  return wrappedLabel(text, style, SemanticColor::secondary, parent);
}

// An absent map and an empty one look the same: the grid is hidden and its values are replaced by
// none, so nothing from an earlier render lingers in it.
void showFields(DiagnosticFields* fields, const std::optional<FieldMap>& values) {
  fields->setVisible(values && !values->empty());
  fields->setValues(values.value_or(FieldMap{}));
}

}  // namespace

// The initialisers lean on declaration order: `memory_` is made from the already moved-in
// `selection_`, and `identity_` comes after the state that its callback's render() reads. The
// widgets exist only once the body has run, so a read must not be started before then.
DeviceInfo::DeviceInfo(PageContext& context, DeviceSelection selection, BleCentralFactory& centrals,
                       const RadioSeams& radio, DateTexts dates, QWidget* parent)
    : QDialog(parent),
      context_(context),
      selection_(std::move(selection)),
      dates_(std::move(dates)),
      memory_(DeviceDetailsMemory::opened(selection_, context.monitor.updated())),
      scanning_(context.monitor.scanning()),
      identity_(context.runtime, centrals, [this] { render(); }) {
  setWindowTitle(ts(selection_.name));
  setFixedSize(kDetailsWidth, kDetailsHeight);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kInset, kInset, kInset, kInset);
  column->setSpacing(12);

  auto* header = new QHBoxLayout;
  title_ = pageTitle(selection_.name, this);
  // The name is shown literally, so one containing something like "<b>" is not taken as markup.
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  title_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  header->addWidget(title_, 1);
  done_ = new QPushButton(withAccessKey(kDetailsDone, u'd'), this);
  done_->setDefault(true);
  connect(done_, &QPushButton::clicked, this, &QDialog::accept);
  header->addWidget(done_, 0, Qt::AlignTop);
  column->addLayout(header);

  scroll_ = makeVerticalScrollArea(this);
  // A permanent scroll bar keeps the content's width constant, so wrapped text does not reflow
  // when sections appear or vanish.
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* content = new QWidget(scroll_);
  auto* sections = new QVBoxLayout(content);
  sections->setContentsMargins(0, 0, 8, 0);
  sections->setSpacing(12);
  buildIdentification(content);
  buildMacRecord(content);
  buildProfile(content);
  buildAdvertisements(content);
  for (QWidget* box : {identification_.box, macRecord_.box, profile_.box, adverts_.box}) {
    sections->addWidget(box);
  }
  sections->addStretch(1);
  scroll_->setWidget(content);
  column->addWidget(scroll_, 1);

  // Connected only after all sections are built, because refresh() ends in render(), which
  // dereferences their widgets.
  connect(&context_.observer, &MonitorObserver::changed, this, &DeviceInfo::refresh);
  if (readsCachedProfile(selection_, scanning_)) readCachedProfile(radio);
  render();
}

// Queued profile results hold weak pointers to `alive_` and give up once it is gone. The reader is
// a member and outlives this body, so its callback is removed to keep it from rendering a
// half-destroyed sheet.
DeviceInfo::~DeviceInfo() {
  alive_.reset();
  identity_.setOnChange(nullptr);
}

void DeviceInfo::buildIdentification(QWidget* content) {
  auto& w = identification_;
  w.box = new QWidget(content);
  auto* column = plainColumn(w.box);
  column->addWidget(headline(kDetailsIdentification, w.box));
  w.advertised = new DiagnosticFields(w.box);
  column->addWidget(w.advertised);
  w.cancel = new QPushButton(withAccessKey(kDetailsCancelRead, u'c'), w.box);
  // Without this, a push button in a dialog becomes the default when focused, taking Return away
  // from Done.
  w.cancel->setAutoDefault(false);
  connect(w.cancel, &QPushButton::clicked, this, [this] { identity_.cancel(); });
  column->addWidget(w.cancel, 0, Qt::AlignLeft);
  w.broadcast = note(kDetailsBroadcastOnly, TextStyle::callout, w.box);
  column->addWidget(w.broadcast);
  w.read = new QPushButton(withAccessKey(kDetailsReadButton, u'r'), w.box);
  w.read->setAutoDefault(false);
  connect(w.read, &QPushButton::clicked, this, [this] {
    // An identifier that does not parse starts nothing.
    if (const auto identifier = Uuid::parse(selection_.beaconID)) identity_.start(*identifier);
  });
  column->addWidget(w.read, 0, Qt::AlignLeft);
  w.readNote = note(kDetailsReadNote, TextStyle::callout, w.box);
  column->addWidget(w.readNote);
  w.status = note("", TextStyle::callout, w.box);
  column->addWidget(w.status);
  w.fields = new DiagnosticFields(w.box);
  column->addWidget(w.fields);
  w.divider = makeDivider(w.box);
  column->addWidget(w.divider);
}

void DeviceInfo::buildMacRecord(QWidget* content) {
  auto& w = macRecord_;
  w.box = new QWidget(content);
  auto* column = plainColumn(w.box);
  column->addWidget(headline(kDetailsMacRecord, w.box));
  w.rows = new DiagnosticFields(w.box);
  column->addWidget(w.rows);
  w.absent = note(kDetailsAbsent, TextStyle::body, w.box);
  column->addWidget(w.absent);
  w.systemTitle = headline(kDetailsSystemFields, w.box);
  column->addWidget(w.systemTitle);
  w.system = new DiagnosticFields(w.box);
  column->addWidget(w.system);
}

void DeviceInfo::buildProfile(QWidget* content) {
  auto& w = profile_;
  w.box = new QWidget(content);
  auto* column = plainColumn(w.box);
  column->addWidget(headline(kDetailsProfile, w.box));
  w.fields = new DiagnosticFields(w.box);
  column->addWidget(w.fields);
}

void DeviceInfo::buildAdvertisements(QWidget* content) {
  auto& w = adverts_;
  w.box = new QWidget(content);
  auto* column = plainColumn(w.box);
  column->addWidget(makeDivider(w.box));
  column->addWidget(headline(kDetailsAdvertisements, w.box));
  w.identifier = new DiagnosticFields(w.box);
  column->addWidget(w.identifier);
  w.waiting = note(kDetailsWaiting, TextStyle::body, w.box);
  column->addWidget(w.waiting);
  w.rows = new DiagnosticFields(w.box);
  column->addWidget(w.rows);
  w.chart = new SignalChart(w.box);
  // The sparkline drawn larger: the sheet's full width, 64 points high.
  w.chart->setMinimumWidth(0);
  // The chart's constructor fixed its size, which set both width limits, so the upper one must be
  // lifted too before the chart can expand.
  w.chart->setMaximumWidth(QWIDGETSIZE_MAX);
  w.chart->setFixedHeight(static_cast<int>(kDetailsChartHeight));
  w.chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The span borrows the samples held in `memory_` and is fetched anew for each call, so it need
  // not survive a later refresh(). The right-hand edge is the time chosen by the last render, or
  // the runtime's present time if none was chosen.
  w.chart->setSource([this] {
    const std::span<const SignalPoint> samples =
        memory_.lastBeacon ? memory_.lastBeacon->samples : std::span<const SignalPoint>();
    return std::make_pair(samples, chartNow_.value_or(context_.runtime.now()));
  });
  column->addWidget(w.chart);
  w.propertiesTitle = headline(kDetailsLastFields, w.box);
  column->addWidget(w.propertiesTitle);
  w.properties = new DiagnosticFields(w.box);
  column->addWidget(w.properties);
}

void DeviceInfo::readCachedProfile(const RadioSeams& radio) {
  Runtime& runtime = context_.runtime;
  std::weak_ptr<bool> alive = alive_;
  // The job takes copies of the address, date text and radio seams, so the lookup itself reads
  // nothing from the sheet. `this` is used only back on the main thread, after the `alive` check.
  runtime.runPool(
      [this, &runtime, alive, radio, address = selection_.pairedID,
       dateText = dates_.numericShort] {
        Radio::CachedProfile profile = Radio::cachedProfile(radio, address, dateText);
        runtime.postToMain([this, alive, profile = std::move(profile)]() mutable {
          if (alive.expired()) return;
          cachedProfile_ = std::move(profile);
          render();
        });
      },
      // A cache that cannot be read shows as one with no record of the device.
      [this, alive](const std::string&) {
        if (alive.expired()) return;
        cachedProfile_ = Radio::CachedProfile{};
        render();
      });
}

void DeviceInfo::refresh() {
  const Monitor& monitor = context_.monitor;
  memory_.follow(selection_, monitor.devices(), monitor.nearby(), monitor.updated());
  const bool scanning = monitor.scanning();
  // True only on the change from scanning to not scanning: true then false cancels the read, while
  // a further refresh at false does not. `scanning_` is updated before cancelling, so a render
  // triggered by the cancel already sees the new state.
  const bool stopped = scanning_ && !scanning;
  scanning_ = scanning;
  if (stopped) identity_.cancel();
  render();
}

void DeviceInfo::render() {
  const Monitor& monitor = context_.monitor;
  DeviceDetailsInputs inputs{monitor.devices(), monitor.scanning(), monitor.updated(),
                             cachedProfile_, {}};
  inputs.identity = IdentityView{identity_.reading(), identity_.status(), identity_.fields()};
  const DeviceDetailsView view = deviceDetails(selection_, memory_, inputs, dates_);

  // A section without a value is only hidden; its widgets keep their old contents until it next
  // applies.
  identification_.box->setVisible(view.identification.has_value());
  if (const auto& section = view.identification) {
    auto& w = identification_;
    showFields(w.advertised, section->advertised);
    // The action has a single value, so at most one of Cancel, the broadcast note and Read is
    // visible.
    w.cancel->setVisible(section->action == IdentityAction::cancelRead);
    w.broadcast->setVisible(section->action == IdentityAction::broadcastOnly);
    w.read->setVisible(section->action == IdentityAction::read);
    w.readNote->setVisible(section->action == IdentityAction::read);
    w.read->setEnabled(section->readEnabled);
    w.status->setVisible(section->status.has_value());
    w.status->setText(ts(section->status.value_or("")));
    showFields(w.fields, section->fields);
    // The advertisement section opens with a divider of its own; two in a row would show as
    // a doubled rule.
    w.divider->setVisible(!(view.advertisements && !view.macRecord && !view.profile));
  }

  macRecord_.box->setVisible(view.macRecord.has_value());
  if (const auto& section = view.macRecord) {
    macRecord_.rows->setValues(section->rows);
    macRecord_.absent->setVisible(section->absent);
    macRecord_.systemTitle->setVisible(section->systemFields.has_value());
    showFields(macRecord_.system, section->systemFields);
  }

  profile_.box->setVisible(view.profile.has_value());
  showFields(profile_.fields, view.profile);

  adverts_.box->setVisible(view.advertisements.has_value());
  if (const auto& section = view.advertisements) {
    adverts_.identifier->setValues(section->identifier);
    adverts_.waiting->setVisible(section->waiting);
    showFields(adverts_.rows, section->rows);
    // Stored before the repaint is requested, since the chart's source reads it while painting.
    chartNow_ = section->chartNow;
    adverts_.chart->setVisible(section->rows.has_value());
    adverts_.chart->update();
    adverts_.propertiesTitle->setVisible(section->properties.has_value());
    showFields(adverts_.properties, section->properties);
  }
  // Must come last, as the alignment depends on which grids were just shown.
  alignFields();
}

void DeviceInfo::alignFields() {
  // The grids sit one below the other; their values start in one column.
  const auto grids = scroll_->widget()->findChildren<DiagnosticFields*>();
  int width = 0;
  for (const DiagnosticFields* grid : grids) {
    // Visibility is judged relative to the content widget, because the first render runs before
    // the dialog is shown, when isVisible() would be false for every grid. With visible label
    // widths of 80 and 95 and a hidden one of 120, the column is 95 wide.
    if (grid->isVisibleTo(scroll_->widget())) width = std::max(width, grid->labelWidth());
  }
  for (DiagnosticFields* grid : grids) grid->setLabelWidth(width);
}

// QDialog's accept() and reject() both end here, so the Done button and Escape alike cancel a read
// under way.
void DeviceInfo::done(int result) {
  identity_.cancel();
  QDialog::done(result);
}

}  // namespace veltrow
