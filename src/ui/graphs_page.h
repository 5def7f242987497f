#pragma once

#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <utility>

#include "ui/logic/graphs_view.h"
#include "ui/window_context.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace veltrow {

class ChartWidget;

// Asks where to save the session report, starting at `suggested`; none when cancelled.
using ReportPicker = std::function<std::optional<std::filesystem::path>(
    QWidget* parent, const std::filesystem::path& suggested)>;

// The Graphs page: the live or a recorded signal timeline, the advertiser count and the
// window's notable events.
class GraphsPage final : public QWidget {
  Q_OBJECT
 public:
  GraphsPage(PageContext& context, FilePicker pickFile, QWidget* parent = nullptr);
  ~GraphsPage() override;

  const GraphState& state() const { return state_; }
  // The page as it is shown now.
  GraphsView view() const;

  QLabel* title() const { return title_; }
  QComboBox* windowPicker() const { return window_; }
  QPushButton* returnButton() const { return return_; }
  QPushButton* openButton() const { return open_; }
  QPushButton* exportButton() const { return export_; }
  QLabel* exportStatus() const { return exportStatus_; }
  // Replaces the save dialog of "Export report…".
  void setReportPicker(ReportPicker picker) { pickReport_ = std::move(picker); }
  QLabel* problem() const { return problem_; }
  QLabel* recordedLine() const { return recorded_; }
  QSlider* slider() const { return slider_; }
  QWidget* sliderRow() const { return sliderRow_; }
  QCheckBox* legendBox(std::size_t index) const { return legendBoxes_.at(index); }
  QLabel* legendValue(std::size_t index) const { return legendValues_.at(index); }
  QLabel* nearbyStatus() const { return nearby_; }
  QLabel* advertiserMaximum() const { return advertiserMax_; }
  QLabel* emptyNote() const { return empty_; }
  QLabel* windowStart() const { return start_; }
  QLabel* windowEnd() const { return end_; }
  // The event lines shown, newest first.
  QStringList eventLines() const;
  ChartWidget* timeline() const { return timeline_; }
  ChartWidget* advertisers() const { return advertisers_; }

 public Q_SLOTS:
  // Asks for a session CSV and reads it in the background.
  void openLog();
  // Asks where to save the report of the recording shown, or of the session's file, and
  // writes it in the background.
  void exportReport();
  void refresh();

 private:
  // What opening a file read: the session in outline and, with an outline, the frames of the
  // window shown first.
  struct Opened {
    OutlineResult read;
    std::optional<std::pair<TimeWindow, FramesResult>> frames;
  };
  void loaded(Opened opened, std::string filename);
  // Reads the frames of the window shown on the pool when those read do not cover it.
  void readShownFrames();
  void exported(const std::filesystem::path& report, std::optional<GraphReadError> failure);

  PageContext& context_;
  FilePicker pickFile_;
  ReportPicker pickReport_;
  GraphState state_;
  std::filesystem::path opening_;                   // the file being read
  std::optional<std::filesystem::path> recording_;  // the file of the recording shown
  bool exporting_ = false;
  bool readingFrames_ = false;
  std::uint64_t recordingsOpened_ = 0;  // tells a frames read of an earlier recording
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool updating_ = false;

  QLabel* title_;
  QComboBox* window_;
  QPushButton* return_;
  QPushButton* open_;
  QPushButton* export_;
  QLabel* problem_;
  QLabel* exportStatus_;
  QLabel* recorded_;
  QWidget* sliderRow_;
  QSlider* slider_;
  ChartWidget* timeline_;
  QLabel* start_;
  QLabel* end_;
  std::array<QCheckBox*, kGraphSeries.size()> legendBoxes_{};
  std::array<QLabel*, kGraphSeries.size()> legendValues_{};
  QLabel* nearby_;
  QLabel* advertiserMax_;
  ChartWidget* advertisers_;
  QLabel* empty_;
  std::array<QLabel*, kListedEvents> events_{};
};

// The toolkit's save dialog for the session report.
std::optional<std::filesystem::path> pickReportFile(QWidget* parent,
                                                    const std::filesystem::path& suggested);

// The toolkit's open dialog for session CSV files.
std::optional<std::filesystem::path> pickSessionFile(
    QWidget* parent, const std::optional<std::filesystem::path>& folder);

}  // namespace veltrow
