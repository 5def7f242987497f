/*
 * Turns the monitor's state into terminal text and writes it out. A change reaches
 * LiveView::update, which decides whether incidents, a sample or the link line are new, has
 * incidentLine and sampleBlock format them, and sends the result to the stream as one string. The
 * view remembers the last block and its number of lines: the count tells the next redraw how much
 * to erase, the text lets it paint the block again when only incidents are new.
 */
#include "app/cli/monitor_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "app/cli/text_table.h"
#include "model/link.h"
#include "model/platform_texts.h"
#include "model/text.h"
#include "model/words.h"

namespace veltrow::cli {

std::string sampleBlock(const Monitor& monitor, const TimeFormatter& clock) {
  if (!monitor.updated()) return "";
  std::string header = Words::trf("Sample {}", clock.timeOfDay(*monitor.updated()));
  header += std::string(kSeparator) + shownValue(monitor.radioStatus());
  if (monitor.scanning()) {
    const std::size_t nearby = monitor.nearby().size();
    header += std::string(kSeparator) + (nearby == 1 ? Words::trf("{} advertiser nearby", nearby)
                                                     : Words::trf("{} advertisers nearby", nearby));
  }
  std::string out = terminalText(header) + "\n";

  // Rows differ in length: three cells for a slot still without a reading, five for one that has
  // it.
  std::vector<std::vector<std::string>> rows;
  for (const Slot& slot : monitor.slots()) {
    if (!slot.assigned()) continue;
    const auto it = monitor.readings().find(slot.id);
    if (it == monitor.readings().end()) {
      // Assigned since the sample was taken: its first reading comes with the next one.
      rows.push_back(
          {Words::tr(slot.title()), terminalText(slot.subtitle()), std::string(kAbsent)});
      continue;
    }
    const Reading& reading = it->second;
    rows.push_back({Words::tr(slot.title()), terminalText(slot.subtitle()),
                    Words::tr(text(reading.link)), dbmText(reading.strength),
                    terminalText(shownValue(reading.source))});
  }
  if (rows.empty()) {
    out += "  " + Words::tr("No keypads assigned") + "\n";
  } else {
    out += layoutColumns(rows, {Align::left, Align::left, Align::left, Align::right}, "  ");
  }
  const WiFiReading& wifi = monitor.wifi();
  out += "  " + Words::trf("Wi-Fi  {}  noise {}", terminalText(wifi.label()), dbmText(wifi.noise)) +
         "\n";
  if (!monitor.logError().empty()) out += "  " + terminalText(monitor.logError()) + "\n";
  return out;
}

std::string incidentLine(const Incident& incident, const TimeFormatter& clock) {
  std::string line = clock.timeOfDay(incident.date) + "  " + Words::tr(incident.kind);
  if (!incident.detail.empty()) line += std::string(kSeparator) + shownValue(incident.detail);
  // A marked position's detail is its name, which is also where it happened: said once.
  if (!incident.location.empty() && incident.location != incident.detail) {
    line += std::string(kSeparator) + incident.location;
  }
  return terminalText(line) + "\n";
}

LiveView::LiveView(std::ostream& out, bool redraw, const TimeFormatter& clock)
    : out_(out), redraw_(redraw), clock_(clock) {}

void LiveView::update(const Monitor& monitor, const std::string& link) {
  const auto& incidents = monitor.freshIncidents();
  const bool newIncidents = !incidents.empty();
  const bool newLink = link != link_;
  // A changed link alone counts only once there is a sample, since the link is printed as part of
  // the block. Until then link_ keeps its old value, so the change is still new when the first
  // sample arrives.
  const bool newSample = (monitor.updated() && monitor.updated() != lastSample_) ||
                         (newLink && monitor.updated());
  if (!newIncidents && !newSample) return;

  std::string text;
  // Goes up to the first line of the old block and clears to the end of the screen: after a block
  // of 5 lines, "\x1b[5F\x1b[J". The incidents then take its place and the block follows below
  // them.
  if (redraw_ && blockLines_ > 0) text += fmt::format("\x1b[{}F\x1b[J", blockLines_);
  for (const Incident& incident : incidents) text += incidentLine(incident, clock_);
  if (newSample) {
    lastSample_ = monitor.updated();
    link_ = link;
    block_ = sampleBlock(monitor, clock_);
    if (!link_.empty()) block_ += "  " + terminalText(link_) + "\n";
  }
  // In redraw mode the old block was just erased, so it has to be painted again even when only
  // incidents are new. Otherwise it is still in the output and is not repeated.
  if (redraw_ || newSample) {
    text += block_;
    blockLines_ = static_cast<std::size_t>(std::count(block_.begin(), block_.end(), '\n'));
  }
  out_ << text << std::flush;
}

}  // namespace veltrow::cli
