/*
 * Fetches one report document, parses it, then overwrites signal strengths inside the parsed
 * inventory. A null or unusable document ends the call with no result, while a failed link lookup
 * just leaves the parsed strength standing.
 */
#include "radio/bluetooth_report.h"

#include "model/valid_rssi.h"
#include "seams/bluetooth_report_source.h"
#include "seams/link_signal_overlay.h"

namespace veltrow::Radio {
namespace {

void overlayLinkSignal(LinkSignalOverlay& linkSignal, const std::set<std::string>& selected,
                       BluetoothInventory& inventory) {
  // Only slot addresses are looked up, never every device of the report.
  for (const std::string& address : selected) {
    // Looked up with find, since indexing the map would add an empty device for a slot address
    // that the report does not list.
    const auto listed = inventory.devices.find(address);
    if (listed == inventory.devices.end() || !listed->second.connected()) continue;
    const std::optional<ClassicLinkState> link = linkSignal.device(address);
    if (!link || !link->isConnected) continue;
    const std::optional<int> strength = measuredLinkRSSI(link->rawRSSI);
    if (!strength) continue;
    // Strength and source change together, after every check has passed, so the source still tells
    // where the number came from.
    listed->second.strength = strength;
    listed->second.source = std::string(kSourceConnectedLink);
  }
}

}  // namespace

std::optional<BluetoothInventory> bluetooth(const RadioSeams& seams,
                                            const std::set<std::string>& selected) {
  if (!seams.report) return std::nullopt;
  const std::optional<std::string> document = seams.report->reportDocument();
  if (!document) return std::nullopt;
  std::optional<BluetoothInventory> inventory = BluetoothInventory::report(*document);
  if (inventory && seams.linkSignal) overlayLinkSignal(*seams.linkSignal, selected, *inventory);
  return inventory;
}

}  // namespace veltrow::Radio
