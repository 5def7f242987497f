/*
 * Follows a venue over MQTT until a stop signal, the end of the given duration or a refused link.
 * Each pass of the loop waits on the subscriber, feeds the received messages to the model and then
 * ticks it; the updates from both go to the recorder first and to the output second. Text output
 * gathers changed panels and redraws them at a limited rate, while JSON output writes a line per
 * update. Settings, record file and subscriber are set up in that order, and a failure in any of
 * them returns before the loop.
 */
#include "app/cli/venue_command.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "app/cli/exit_status.h"
#include "app/cli/mqtt_settings.h"
#include "app/cli/text_table.h"
#include "platform/posix/posix_session_files.h"
#include "platform/posix/stop_signals.h"
#include "mqtt/subscriber.h"
#include "mqtt/venue_record.h"
#include "mqtt/venue_view.h"

namespace veltrow::cli {
namespace {

// How often the loop looks at the stop signals and at the silence of the panels.
constexpr auto kTick = std::chrono::milliseconds(200);
// A panel's line is printed again at most this often, however many states arrive.
constexpr auto kRedraw = std::chrono::milliseconds(250);

// These states end the loop with kExitFailure, and their text reaches err even with JSON output.
bool problem(mqtt::LinkState state) {
  return state == mqtt::LinkState::refused || state == mqtt::LinkState::untrusted;
}

// The text view: a line for each incident and each gap as it comes, so none is ever drawn
// over, and a panel's line again whenever it reads differently. Every text from the broker is
// escaped on the way.
class TextView {
 public:
  explicit TextView(std::ostream& out) : out_(out) {}

  void entry(const mqtt::VenueUpdate& update) { out_ << terminalText(mqtt::entryLine(update)) << "\n"; }
  // Only marks the panel; as a set, many states between two draws come to one line at most.
  void changed(const std::string& panel) { changed_.insert(panel); }
  void draw(const mqtt::VenueModel& model, mqtt::Steady now, std::uint64_t droppedUnread,
            bool force) {
    // Returns before changed_ is cleared, so a change held back here is still drawn later. After a
    // draw at 0 ms, a call at 200 ms is skipped and one at 400 ms draws.
    if (!force && now - drawn_ < kRedraw) return;
    drawn_ = now;
    for (const mqtt::VenuePanelRow& row : mqtt::venueRows(model, now)) {
      if (changed_.count(row.name) == 0) continue;
      std::string line = terminalText(mqtt::panelLine(row));
      std::string& before = lines_[row.name];
      if (line != before) out_ << line << "\n";
      before = std::move(line);
    }
    for (const std::string& name : changed_) {
      // erase reports whether a line was ever printed, so a panel that came and went between two
      // draws is not announced as removed.
      if (model.panel(name) == nullptr && lines_.erase(name) > 0)
        out_ << terminalText(name) << "  Removed\n";
    }
    changed_.clear();
    std::string loss = mqtt::lossLine(model, droppedUnread);
    if (loss != loss_ && !loss.empty()) out_ << loss << "\n";
    // Kept even when empty, so the same loss text is printed again if it returns after a clear
    // spell.
    loss_ = std::move(loss);
    out_.flush();
  }

 private:
  std::ostream& out_;
  std::set<std::string> changed_;
  std::map<std::string, std::string> lines_;
  std::string loss_;
  mqtt::Steady drawn_{};
};

// The venue's own CSV: rows appended as the view shows them and synced after each batch. The
// first failure is told once and ends the recording, not the view.
class Recorder {
 public:
  // None when the file was created, else why not.
  std::optional<std::string> open(const std::string& name) {
    // A bare file name has an empty parent path; made absolute first, it names the current folder.
    const std::filesystem::path path = std::filesystem::absolute(name);
    PosixSessionFiles folder(path.parent_path().string());
    NewSessionFile created = folder.create(path.filename().string(), mqtt::VenueRecord::header());
    if (!created.file) return "Cannot record to \u201C" + name + "\u201D: " + created.error;
    file_ = std::move(created.file);
    return std::nullopt;
  }
  // Rows wait in memory until flush. Without an open file nothing is gathered, so pending_ does
  // not grow when no recording was asked for or after it has failed.
  void add(const mqtt::VenueModel& model, const mqtt::VenueUpdate& update, mqtt::Steady now) {
    if (file_) pending_ += record_.rows(model, update, now, Clock::now());
  }
  // Appends what came since the last call; false once the file failed.
  bool flush(std::ostream& err) {
    // Having no file is a failure only if fail() dropped it; with no recording asked for this
    // returns true.
    if (!file_) return !failed_;
    if (!pending_.empty()) {
      auto error = file_->append(pending_);
      // Synced only when the append succeeded, so the error told is the first one.
      if (!error) error = file_->sync();
      pending_.clear();
      if (error) fail(*error, err);
    }
    return !failed_;
  }
  bool close(std::ostream& err) {
    flush(err);
    // Tested again because the flush above may already have failed and dropped the file.
    if (file_) {
      if (auto error = file_->close()) fail(*error, err);
      file_.reset();
    }
    return !failed_;
  }

 private:
  // Dropping the file is what keeps the message to a single one: add and flush do nothing more
  // without it.
  void fail(const std::string& error, std::ostream& err) {
    err << "The venue record stopped: " << error << "\n";
    file_.reset();
    failed_ = true;
  }

  std::unique_ptr<SessionFile> file_;
  mqtt::VenueRecord record_;
  std::string pending_;
  bool failed_ = false;
};

}  // namespace

int venueCommand(const VenueOptions& options, std::ostream& out, std::ostream& err,
                 bool terminal) {
  (void)terminal;
  auto settings = mqttSettings(options.mqtt);
  if (auto* error = std::get_if<std::string>(&settings)) {
    err << *error << "\n";
    return kExitUsage;
  }
  mqtt::VenueLimits limits;
  if (options.maxPanels) limits.panels = *options.maxPanels;
  if (options.maxBytes) limits.bytes = *options.maxBytes;
  Recorder recorder;
  if (options.record) {
    // Opened before the subscriber starts, so an unusable path is told before any connection is
    // tried.
    if (auto error = recorder.open(*options.record)) {
      err << *error << "\n";
      return kExitUsage;
    }
  }
  mqtt::Subscriber subscriber(std::get<mqtt::Settings>(settings), mqtt::venueClientId("cli"),
                              limits.bytes);
  if (auto error = subscriber.start()) {
    err << error->message << "\n";
    return kExitUsage;
  }

  StopSignals stopSignals;
  mqtt::VenueModel model(limits);
  TextView view(out);
  const auto begin = std::chrono::steady_clock::now();
  // The duration is in seconds and may have a fraction: 1.5 ends the loop 1500 ms after begin.
  // Without one, end is empty and only a signal or a refusal stops the loop.
  const auto end =
      options.duration
          ? std::optional(begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(*options.duration)))
          : std::nullopt;
  mqtt::LinkStatus shown;
  std::uint64_t lossShown = 0;
  bool refused = false;

  const auto emit = [&](const std::vector<mqtt::VenueUpdate>& updates, mqtt::Steady at) {
    for (const mqtt::VenueUpdate& update : updates) {
      using Kind = mqtt::VenueUpdate::Kind;
      // Recorded ahead of the display and for every kind of update, whichever output was chosen.
      recorder.add(model, update, at);
      if (!options.json) {
        if (update.kind == Kind::incident || update.kind == Kind::gap) {
          view.entry(update);
        } else {
          // Needs no distinction between changed and removed panels; draw finds that out from the
          // model.
          view.changed(update.panel);
        }
        continue;
      }
      if (update.kind == Kind::incident) {
        out << mqtt::incidentJson(*update.incident).dump() << "\n";
      } else if (update.kind == Kind::gap) {
        out << mqtt::gapJson(update).dump() << "\n";
      } else if (const mqtt::VenuePanel* panel = model.panel(update.panel)) {
        out << mqtt::panelJson(*panel, at).dump() << "\n";
      } else {
        // The model no longer holds the panel named by the update, so only its name can be given.
        out << nlohmann::json{{"update", "removed"}, {"panel", update.panel}}.dump() << "\n";
      }
    }
  };

  while (!stopSignals.pending()) {
    const auto now = std::chrono::steady_clock::now();
    if (end && now >= *end) break;
    auto until = now + kTick;
    // Shortens the last wait: with 50 ms left it lasts at most 50 ms and not a whole tick.
    if (end) until = std::min(until, *end);
    subscriber.wait(until);

    const mqtt::LinkStatus status = subscriber.status();
    if (status != shown) {
      if (problem(status.state) || !options.json) err << "MQTT: " << status.text << "\n";
      shown = status;
    }
    // A broker that refuses this view will not let it in later either.
    if (problem(status.state)) {
      refused = true;
      break;
    }
    // Taken anew, since now may be a whole tick old after the wait.
    const auto at = std::chrono::steady_clock::now();
    for (const mqtt::Received& message : subscriber.take())
      emit(model.receive(message.topic, message.payload, message.at), at);
    // Runs on every pass, also without messages, so that the model can notice silence as time goes
    // by.
    emit(model.tick(at, status.state == mqtt::LinkState::connected), at);
    // Once per pass, so all rows of a pass share one append and one sync.
    recorder.flush(err);
    if (options.json) {
      // The sum serves to detect a change: the losses line is written only when it differs from
      // the last one shown.
      const std::uint64_t loss = model.rejected() + subscriber.dropped();
      if (loss != lossShown) {
        out << nlohmann::json{{"update", "losses"},
                              {"rejected", model.rejected()},
                              {"dropped", subscriber.dropped()},
                              {"unrecovered", model.unrecovered()}}
                   .dump()
            << "\n";
        lossShown = loss;
      }
      out.flush();
    } else {
      view.draw(model, at, subscriber.dropped(), false);
    }
  }
  // Forced, so that changes held back by the redraw limit still appear before the command ends.
  if (!options.json) view.draw(model, std::chrono::steady_clock::now(), subscriber.dropped(), true);
  subscriber.stop();
  // Closed before the status is chosen, because the last rows are written here and may still fail.
  const bool recorded = recorder.close(err);
  return refused || !recorded ? kExitFailure : kExitSuccess;
}

}  // namespace veltrow::cli
