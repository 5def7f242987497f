/*
 * Builds the page once, then keeps it current by recomputing a view from state_ and the monitor
 * and writing that into the widgets. User actions change state_ and call refresh, as does the
 * observer's changed signal. Files are read and reports written on the runtime's pool; results are
 * posted back to the main thread, stored in state_ or the status line, and followed by another
 * refresh. Each refresh may itself start a read of frames the shown window still needs. The weak
 * copy of alive_ held by those jobs lets a result be dropped when the page has gone.
 */
#include "ui/graphs_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "engine/monitor.h"
#include "report/export_choice.h"
#include "report/pdf_report.h"
#include "seams/runtime.h"
#include "sessionlog/session_outline.h"
#include "ui/basic_widgets.h"
#include "ui/chart_widget.h"
#include "ui/monitor_observer.h"
#include "ui/style.h"

namespace veltrow {

namespace {

constexpr int kLabelWidth = static_cast<int>(kLabelColumn);
constexpr int kLabelGap = 6;

// The dBm labels beside the timeline, each centred at x = 17 and on its grid line. The column is
// taller than the chart by one text line so the top and bottom labels are not cut.
class ScaleColumn final : public QWidget {
 public:
  ScaleColumn(int chartHeight, QWidget* parent) : QWidget(parent), chartHeight_(chartHeight) {
    // The font has to be set before the size, because inset() measures the widget's current font.
    setFont(fontOf(TextStyle::caption));
    setFixedSize(kLabelWidth, chartHeight + inset() * 2);
  }
  // Half a text line rounded down, plus one pixel: a line height of 15 gives 8, so the column is
  // 16 taller than the chart.
  int inset() const { return QFontMetrics(font()).height() / 2 + 1; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(colorOf(SemanticColor::secondary, this));
    const auto ys = timelineGrid(chartHeight_);
    const QFontMetrics metrics(font());
    // Positions and label values are paired by index, so timelineGrid must yield its lines in the
    // order of kTimelineGrid and no more of them.
    for (std::size_t i = 0; i < ys.size(); ++i) {
      const QString text = QString::number(kTimelineGrid[i]);
      const double w = metrics.horizontalAdvance(text);
      // One spare pixel on each side keeps the text from being clipped. For a text 20 wide the box
      // starts at 6 and is 22 wide, so its centre is 17.
      const QRectF box(17 - w / 2 - 1, inset() + ys[i] - metrics.height() / 2.0, w + 2,
                       metrics.height());
      painter.drawText(box, Qt::AlignCenter, text);
    }
  }

 private:
  int chartHeight_;
};

QLabel* secondaryLabel(QWidget* parent, TextStyle style = TextStyle::callout) {
  auto* label = new QLabel(parent);
  styleLabel(label, style, SemanticColor::secondary);
  return label;
}

// A read job that threw.
GraphReadError fileFailure(const std::filesystem::path& path, const std::string& what) {
  // Wraps the exception text in the same error type the readers return, so that loaded and
  // finishFrames take a thrown failure along their ordinary path.
  return GraphReadError{std::string(kFileDomain), 0,
                        "Could not read the file \u201C" + path.string() + "\u201D: " + what +
                            "."};
}

}  // namespace

std::optional<std::filesystem::path> pickSessionFile(
    QWidget* parent, const std::optional<std::filesystem::path>& folder) {
  const QString start = folder ? QString::fromStdString(folder->string()) : QString();
  const QString file =
      QFileDialog::getOpenFileName(parent, ts(kOpenDialogTitle), start, ts(kCsvFilter));
  // The dialog returns an empty string when cancelled; openLog then leaves before it has changed
  // any state.
  if (file.isEmpty()) return std::nullopt;
  return std::filesystem::path(file.toStdString());
}

std::optional<std::filesystem::path> pickReportFile(QWidget* parent,
                                                    const std::filesystem::path& suggested) {
  const QString file = QFileDialog::getSaveFileName(parent, ts(report::kExportDialogTitle),
                                                    QString::fromStdString(suggested.string()),
                                                    ts(report::kPdfFilter));
  if (file.isEmpty()) return std::nullopt;
  return std::filesystem::path(file.toStdString());
}

GraphsPage::GraphsPage(PageContext& context, FilePicker pickFile, QWidget* parent)
    : QWidget(parent), context_(context), pickFile_(std::move(pickFile)) {
  // Calling an empty std::function throws, so a missing picker is replaced by the toolkit's dialog
  // here rather than checked in openLog.
  if (!pickFile_) pickFile_ = pickSessionFile;
  pickReport_ = pickReportFile;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = makeVerticalScrollArea(this);
  outer->addWidget(scroll);
  auto* content = new QWidget(scroll);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 4, 0);
  column->setSpacing(12);

  // Header.
  auto* header = new QHBoxLayout;
  title_ = pageTitle("", content);
  header->addWidget(title_);
  header->addStretch(1);
  window_ = new QComboBox(content);
  window_->setAccessibleName(ts(kWindowPickerLabel));
  window_->setToolTip(ts(kWindowPickerLabel));
  window_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The items go in before the signal is connected. Adding the first one to an empty combo box
  // makes it current and emits currentIndexChanged, which would otherwise run refresh while most
  // widgets do not exist yet.
  for (const WindowChoice& choice : kWindowChoices)
    window_->addItem(ts(choice.title), choice.seconds);
  connect(window_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // updating_ is set while refresh itself moves the picker; a negative index means that nothing
    // is selected. Other indexes match positions in kWindowChoices, the order in which the items
    // were added.
    if (updating_ || index < 0) return;
    setDuration(state_, kWindowChoices.at(static_cast<std::size_t>(index)).seconds);
    refresh();
  });
  header->addWidget(window_);
  return_ = new QPushButton(withAccessKey(kReturnToLive, u'i'), content);
  connect(return_, &QPushButton::clicked, this, [this] {
    returnToLive(state_);
    refresh();
  });
  header->addWidget(return_);
  open_ = new QPushButton(content);
  connect(open_, &QPushButton::clicked, this, &GraphsPage::openLog);
  header->addWidget(open_);
  export_ = new QPushButton(withAccessKey(report::kExportButton, u'e'), content);
  connect(export_, &QPushButton::clicked, this, &GraphsPage::exportReport);
  header->addWidget(export_);
  column->addLayout(header);

  problem_ = new QLabel(content);
  problem_->setWordWrap(true);
  problem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  styleLabel(problem_, TextStyle::body, SemanticColor::red);
  column->addWidget(problem_);
  exportStatus_ = new QLabel(content);
  exportStatus_->setWordWrap(true);
  exportStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  exportStatus_->hide();
  column->addWidget(exportStatus_);

  recorded_ = secondaryLabel(content);
  column->addWidget(recorded_);
  sliderRow_ = new QWidget(content);
  auto* sliderLayout = new QHBoxLayout(sliderRow_);
  sliderLayout->setContentsMargins(0, 0, 0, 0);
  auto* sliderLabel = new QLabel(withAccessKey(kScrubLabel, u't'), sliderRow_);
  sliderLayout->addWidget(sliderLabel);
  slider_ = new QSlider(Qt::Horizontal, sliderRow_);
  slider_->setAccessibleName(ts(kScrubLabel));
  sliderLabel->setBuddy(slider_);
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (updating_) return;
    // The scale is worked out again from the present state, as refresh does when it sets the
    // slider, so a slider position is converted with the current range and duration.
    const ScrubSlider range{scrubRange(state_), 0};
    scrub(state_, sliderSeconds(sliderScale(range, state_.duration), range, value));
    refresh();
  });
  sliderLayout->addWidget(slider_, 1);
  column->addWidget(sliderRow_);

  // Signal chart with its dBm column.
  auto* chartRow = new QHBoxLayout;
  chartRow->setSpacing(kLabelGap);
  auto* scale = new ScaleColumn(static_cast<int>(kTimelineHeight), content);
  chartRow->addWidget(scale, 0, Qt::AlignTop);
  auto* surface = new QVBoxLayout;
  // The same inset above and below the chart puts its top edge level with y = 0 of the scale's
  // grid, so labels and lines meet.
  surface->setContentsMargins(0, scale->inset(), 0, scale->inset());
  timeline_ = new ChartWidget(content);
  timeline_->setFixedHeight(static_cast<int>(kTimelineHeight));
  timeline_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  timeline_->setAccessibleName(ts(kSignalChartName));
  // Both callbacks build a new view whenever they run. The chart therefore holds no copy of the
  // data, and refresh only has to ask for a repaint.
  timeline_->setPlan([this](double w, double h) { return timelinePlan(view(), w, h); });
  timeline_->setSummary([this] { return timelineValue(view()); });
  surface->addWidget(timeline_);
  chartRow->addLayout(surface, 1);
  column->addLayout(chartRow);

  auto* timeRow = new QHBoxLayout;
  timeRow->setSpacing(kLabelGap);
  auto* unit = secondaryLabel(content, TextStyle::caption);
  unit->setText(QStringLiteral("dBm"));
  unit->setFixedWidth(kLabelWidth);
  unit->setAlignment(Qt::AlignCenter);
  timeRow->addWidget(unit);
  start_ = secondaryLabel(content, TextStyle::caption);
  end_ = secondaryLabel(content, TextStyle::caption);
  timeRow->addWidget(start_);
  timeRow->addStretch(1);
  timeRow->addWidget(end_);
  column->addLayout(timeRow);

  auto* legend = new QGridLayout;
  legend->setHorizontalSpacing(12);
  for (int c = 0; c < 4; ++c) {
    legend->setColumnStretch(c, 1);
    legend->setColumnMinimumWidth(c, 10);
  }
  for (std::size_t i = 0; i < kGraphSeries.size(); ++i) {
    const GraphSeries& series = kGraphSeries[i];
    auto* cell = new QWidget(content);
    auto* cellRow = new QHBoxLayout(cell);
    cellRow->setContentsMargins(0, 0, 0, 0);
    cellRow->setSpacing(4);
    // Alt and a keypad's number toggle its line; W and N the Wi-Fi signal and noise.
    const QChar key = i == 0 ? QChar(u'w') : i == 1 ? QChar(u'n') : QChar(u'1' + static_cast<char16_t>(i - 2));
    // The digit is counted from the third series: index 2 gets key 1 and index 5 gets key 4.
    auto* box = new QCheckBox(withAccessKey(series.name, key), cell);
    box->setIcon(dotIcon(colorOf(series.color, box)));
    box->setIconSize(QSize(7, 7));
    // Checked before the handler is connected, so building the legend does not touch state_.
    box->setChecked(true);
    const std::string name(series.name);
    connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
      if (updating_) return;
      setSeriesShown(state_, name, on);
      refresh();
    });
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* value = secondaryLabel(cell, TextStyle::body);
    value->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    cellRow->addWidget(box);
    cellRow->addWidget(value);
    cellRow->addStretch(1);
    // Four cells to a row: index 5 lands in row 1, column 1.
    legend->addWidget(cell, static_cast<int>(i / 4), static_cast<int>(i % 4));
    legendBoxes_[i] = box;
    legendValues_[i] = value;
  }
  column->addLayout(legend);

  auto* nearbyRow = new QHBoxLayout;
  auto* nearbyTitle = new QLabel(ts(kNearbyTitle), content);
  styleLabel(nearbyTitle, TextStyle::headline);
  nearbyRow->addWidget(nearbyTitle);
  nearbyRow->addStretch(1);
  nearby_ = secondaryLabel(content);
  nearbyRow->addWidget(nearby_);
  column->addLayout(nearbyRow);

  auto* advertiserRow = new QHBoxLayout;
  advertiserRow->setSpacing(kLabelGap);
  auto* advertiserScale = new QWidget(content);
  advertiserScale->setFixedSize(kLabelWidth, static_cast<int>(kAdvertiserHeight));
  auto* scaleColumn = new QVBoxLayout(advertiserScale);
  scaleColumn->setContentsMargins(0, 0, 0, 0);
  scaleColumn->setSpacing(0);
  advertiserMax_ = secondaryLabel(advertiserScale, TextStyle::caption);
  advertiserMax_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  auto* zero = secondaryLabel(advertiserScale, TextStyle::caption);
  zero->setText(QStringLiteral("0"));
  zero->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  scaleColumn->addWidget(advertiserMax_);
  scaleColumn->addStretch(1);
  scaleColumn->addWidget(zero);
  advertiserRow->addWidget(advertiserScale);
  advertisers_ = new ChartWidget(content);
  advertisers_->setFixedHeight(static_cast<int>(kAdvertiserHeight));
  advertisers_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  advertisers_->setAccessibleName(ts(kAdvertiserChartName));
  advertisers_->setPlan([this](double w, double h) { return advertiserPlan(view(), w, h); });
  advertisers_->setSummary([this] { return advertiserValue(view()); });
  advertiserRow->addWidget(advertisers_, 1);
  column->addLayout(advertiserRow);

  empty_ = secondaryLabel(content, TextStyle::body);
  empty_->setText(ts(kGraphsEmpty));
  column->addWidget(empty_);

  // A fixed set of labels is made once; refresh fills as many as there are listed events and hides
  // the rest, so the layout is not rebuilt on updates.
  for (auto& line : events_) {
    line = new QLabel(content);
    line->setFont(fontOf(TextStyle::callout));
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->setTextFormat(Qt::PlainText);
    column->addWidget(line);
  }
  column->addStretch(1);
  scroll->setWidget(content);

  connect(&context_.observer, &MonitorObserver::changed, this, &GraphsPage::refresh);
  // Must stay last, since refresh writes to nearly every widget created above.
  refresh();
}

// Destroying the page releases alive_, its sole shared owner. The weak copies in running jobs then
// expire, and their callbacks return before using the page.
GraphsPage::~GraphsPage() = default;

GraphsView GraphsPage::view() const {
  const Monitor& monitor = context_.monitor;
  // Nothing is cached: each call combines the page state with the monitor's data and the current
  // time, so two calls can differ slightly.
  return graphsView(state_, monitor.frames(), monitor.events(), context_.runtime.now());
}

void GraphsPage::refresh() {
  const GraphsView v = view();
  // The setters below emit the same signals as user input. While this flag is set their handlers
  // return at once; without it, filling the widgets would change state_ and call refresh again
  // from inside itself.
  updating_ = true;
  title_->setText(ts(v.title));
  for (std::size_t i = 0; i < kWindowChoices.size(); ++i) {
    // If no choice matches the duration, the picker keeps its previous entry.
    if (kWindowChoices[i].seconds == state_.duration) window_->setCurrentIndex(static_cast<int>(i));
  }
  return_->setVisible(v.recorded);
  open_->setText(withAccessKey(v.openButton, u'o'));
  open_->setEnabled(v.openEnabled);
  export_->setText(withAccessKey(exporting_ ? report::kExportingButton : report::kExportButton, u'e'));
  // recording_ keeps its value after a return to live, so it is passed on only while
  // state_.archive is set. exportReport picks its source with the same expression, which keeps the
  // button and the action in agreement.
  export_->setEnabled(!exporting_ && report::exportSource(state_.archive ? recording_ : std::nullopt,
                                                          context_.monitor.logURL()));
  problem_->setVisible(!state_.problem.empty());
  problem_->setText(ts(state_.problem));
  recorded_->setVisible(v.recordedLine.has_value());
  recorded_->setText(v.recordedLine ? ts(*v.recordedLine) : QString());
  sliderRow_->setVisible(v.slider.has_value());
  if (v.slider) {
    const SliderScale scale = sliderScale(*v.slider, state_.duration);
    // The range comes before the value because the slider clamps to the range it has: with an old
    // maximum of 100, a value of 400 would end up as 100 even if the new maximum were 500.
    slider_->setRange(0, scale.maximum);
    slider_->setSingleStep(scale.singleStep);
    slider_->setPageStep(scale.pageStep);
    slider_->setValue(scale.value);
  }
  start_->setText(ts(context_.timeText(v.window.start)));
  end_->setText(ts(context_.timeText(v.window.end)));
  // Both bounds are checked, as the view's legend and the array of boxes are separate containers.
  for (std::size_t i = 0; i < v.legend.size() && i < legendBoxes_.size(); ++i) {
    legendBoxes_[i]->setChecked(v.legend[i].checked);
    legendValues_[i]->setText(ts(v.legend[i].value));
  }
  nearby_->setText(ts(v.nearbyStatus));
  advertiserMax_->setText(QString::number(veltrow::advertiserMaximum(v)));
  empty_->setVisible(v.empty);
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const bool shown = i < v.listed.size();
    events_[i]->setVisible(shown);
    events_[i]->setText(shown ? ts(eventLine(*v.listed[i], context_.timeText)) : QString());
  }
  updating_ = false;
  timeline_->update();
  advertisers_->update();
  // A finished read calls refresh, which comes back here; the cycle ends when framesToRead has no
  // window to ask for.
  readShownFrames();
}

QStringList GraphsPage::eventLines() const {
  QStringList lines;
  for (const QLabel* line : events_) {
    // isHidden reports only whether the line itself was hidden. isVisible would also be false for
    // every line while the page is not on screen.
    if (!line->isHidden()) lines << line->text();
  }
  return lines;
}

void GraphsPage::openLog() {
  // One file is opened at a time, because opening_ has room for a single path and loaded relies on
  // it naming the file just read.
  if (state_.loading) return;
  const auto folder = openStartFolder(context_.monitor.logURL(), context_.sessionsFolder);
  const auto file = pickFile_(window(), folder);
  if (!file) return;
  beginLoading(state_);
  // Kept apart from recording_ until the read succeeds, so a failed open leaves the export source
  // as it was.
  opening_ = *file;
  refresh();
  std::weak_ptr<bool> alive = alive_;
  Runtime& runtime = context_.runtime;
  const std::filesystem::path path = *file;
  runtime.runPool(
      [this, alive, &runtime, path, duration = state_.duration] {
        // The outline, and the frames of the window shown first, so the page opens drawn.
        auto opened = std::make_shared<Opened>();
        opened->read = readOutlined(path);
        // On an error or without an outline, frames stays empty and loaded skips finishFrames.
        if (auto* read = std::get_if<OutlinedSession>(&opened->read); read && read->outline) {
          const TimeWindow window = framesAround(read->outline->last, duration, 0.0);
          opened->frames.emplace(window,
                                 readFrames(*read->outline, window.start, window.end));
        }
        // The result travels in a shared_ptr, so copying the callback does not copy the frames.
        runtime.postToMain([this, alive, opened, name = path.filename().string()] {
          // The page may have been closed while the file was read.
          if (alive.expired()) return;
          loaded(std::move(*opened), name);
        });
      },
      [this, alive, path](const std::string& what) {
        if (alive.expired()) return;
        loaded(Opened{fileFailure(path, what), std::nullopt}, path.filename().string());
      });
}

void GraphsPage::readShownFrames() {
  // One frames read runs at a time. A window that moves during it is not queued; the refresh at
  // the end of the read looks at the state again.
  if (readingFrames_) return;
  const auto window = framesToRead(state_);
  if (!window) return;
  readingFrames_ = true;
  std::weak_ptr<bool> alive = alive_;
  Runtime& runtime = context_.runtime;
  // The job's own copy: the page may open another file while it runs.
  auto outline = std::make_shared<const SessionOutline>(*state_.outline);
  // Remembers which recording this read belongs to. If it starts at count 3 and another file is
  // loaded meanwhile, the count is 4 when it ends, and its frames are discarded instead of being
  // mixed into the new recording.
  const auto shown = recordingsOpened_;
  const auto done = [this, shown](const TimeWindow& window, FramesResult result) {
    // Cleared before refresh below, and also for discarded results; otherwise readShownFrames
    // would return early from then on.
    readingFrames_ = false;
    if (shown == recordingsOpened_ && state_.outline) {
      finishFrames(state_, window, std::move(result));
    }
    refresh();  // reads again when the window moved on meanwhile
  };
  runtime.runPool(
      [alive, &runtime, outline, window = *window, done] {
        auto frames =
            std::make_shared<FramesResult>(readFrames(*outline, window.start, window.end));
        runtime.postToMain([alive, window, frames, done] {
          // Has to be tested before done is called, because done uses the page through its
          // captured pointer.
          if (alive.expired()) return;
          done(window, std::move(*frames));
        });
      },
      [alive, outline, window = *window, done](const std::string& what) {
        if (alive.expired()) return;
        done(window, fileFailure(outline->file, what));
      });
}

void GraphsPage::loaded(Opened opened, std::string filename) {
  // Checked before the result is moved from. Only a successful read replaces the recording and
  // raises the count, so after a failed open a frames read already under way still counts as
  // current.
  if (std::holds_alternative<OutlinedSession>(opened.read)) {
    recording_ = opening_;
    ++recordingsOpened_;
  }
  finishLoadingOutline(state_, std::move(opened.read), std::move(filename));
  // The frames follow the outline because they belong to the recording it has just put in state_.
  // Storing them before refresh lets the first drawing use them.
  if (opened.frames) {
    finishFrames(state_, opened.frames->first, std::move(opened.frames->second));
  }
  refresh();
}

void GraphsPage::exportReport() {
  if (exporting_) return;
  // Worked out afresh instead of taken from the last refresh, since the session's log or the
  // recording shown may have changed since.
  const auto source =
      report::exportSource(state_.archive ? recording_ : std::nullopt, context_.monitor.logURL());
  if (!source) return;
  const auto target = pickReport_(window(), report::suggestedReport(*source));
  if (!target) return;
  // Set before refresh so that the button is disabled and shows its busy text while the job runs.
  // Cancelling either step above leaves the page untouched.
  exporting_ = true;
  exportStatus_->hide();
  refresh();
  std::weak_ptr<bool> alive = alive_;
  Runtime& runtime = context_.runtime;
  // The settings read the environment and the data folders, so they are taken here.
  runtime.runPool([this, alive, &runtime, csv = *source, out = *target,
                   settings = report::localReportSettings()] {
    // The pointer itself is never null; an empty optional inside it means that the report was
    // written.
    auto failure = std::make_shared<std::optional<GraphReadError>>(
        report::writeSessionReport(csv, out, settings));
    runtime.postToMain([this, alive, out, failure] {
      if (alive.expired()) return;
      exported(out, *failure);
    });
  });
}

void GraphsPage::exported(const std::filesystem::path& report,
                          std::optional<GraphReadError> failure) {
  // Cleared first, so the refresh at the end can enable the button again.
  exporting_ = false;
  exportStatus_->setText(ts(report::exportOutcome(report, failure)));
  // The one status label serves both outcomes, so its colour is set each time; otherwise red from
  // an earlier failure would remain.
  styleLabel(exportStatus_, TextStyle::body,
             failure ? SemanticColor::red : SemanticColor::secondary);
  exportStatus_->show();
  refresh();
}

}  // namespace veltrow
