/*
 * Builds the table comparing marked positions, and the rows of the event log, as plain text copied
 * out of the engine's data. positionsGrid walks the same slots for the headers and for each row,
 * which keeps every cell under its own pad. A position name is checked by canMarkPosition before
 * it is marked.
 */
#include "ui/logic/positions_view.h"

#include <algorithm>

#include "model/platform_texts.h"
#include "model/text.h"
#include "model/words.h"

namespace veltrow {

PositionsGrid positionsGrid(const std::map<std::string, PositionSummary>& positions,
                            const std::vector<Slot>& slots) {
  PositionsGrid grid;
  grid.headers.emplace_back(QT_TRANSLATE_NOOP("Words", "Position"));
  for (const Slot& slot : slots) grid.headers.push_back(Words::trf("Pad {}", slot.id));
  grid.headers.emplace_back(QT_TRANSLATE_NOOP("Words", "Disconnects"));
  grid.headers.emplace_back(QT_TRANSLATE_NOOP("Words", "Missed presses"));

  std::vector<const PositionSummary*> ordered;
  ordered.reserve(positions.size());
  // Pointers avoid copying the summaries. They stay valid because the map is not changed while the
  // grid is built.
  for (const auto& [name, summary] : positions) ordered.push_back(&summary);
  // Names equal but for case keep the map's byte order, so the rows never swap between redraws.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
    return naturalCompare(a->id, b->id) < 0;
  });

  for (const PositionSummary* summary : ordered) {
    PositionRow row;
    row.name = summary->id;
    for (const Slot& slot : slots) {
      // A slot without a typical value still gets a cell; skipping it would shift the later pads
      // one column left.
      if (const auto typical = summary->typical(slot.id)) {
        row.pads.push_back({std::to_string(typical->value), shownValue(typical->detail)});
      } else {
        row.pads.push_back({std::string(kAbsent), QT_TRANSLATE_NOOP("Words", "No readings")});
      }
    }
    row.disconnects = std::to_string(summary->disconnects);
    int missed = 0;
    std::string perKeypad;
    // Key 0 collects presses not tied to a known keypad; other keys are slot numbers. Counts of 2
    // for slot 2 and 1 for key 0 total 3.
    for (const auto& [slot, count] : summary->missedPresses) {
      missed += count;
      if (!perKeypad.empty()) perKeypad += kSeparator;
      perKeypad += (slot == 0 ? std::string(QT_TRANSLATE_NOOP("Words", "Unknown keypad"))
                              : Slot(slot).title()) +
                   ": " + std::to_string(count);
    }
    // The total decides the tooltip, so entries that are all zero also read "None reported".
    row.missedPresses = {std::to_string(missed),
                         missed == 0 ? QT_TRANSLATE_NOOP("Words", "None reported") : perKeypad};
    grid.rows.push_back(std::move(row));
  }
  return grid;
}

bool canMarkPosition(std::string_view typed) { return markedPositionName(typed).has_value(); }

std::vector<EventEntry> eventLog(const std::deque<Incident>& events, const TimeText& timeText) {
  std::vector<EventEntry> entries;
  entries.reserve(events.size());
  for (const Incident& incident : events) {
    EventEntry entry;
    entry.time = timeText(incident.date);
    entry.kind = incident.kind;
    // An empty detail stays unset rather than becoming an empty text.
    if (!incident.detail.empty()) entry.detail = shownValue(incident.detail);
    entry.location = incident.location;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace veltrow
