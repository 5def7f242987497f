/*
 * Builds the sections of the details sheet from the selection, the remembered records and the
 * current inputs. opened() seeds the memory from the selection, follow() refreshes it from newer
 * engine state, and deviceDetails() then reads it without changing it. The sections take their
 * records from the memory and not from the live lists, so a device that drops out keeps its last
 * values. An empty identifier leaves out the sections that depend on it.
 */
#include "ui/logic/device_details_view.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "model/link.h"
#include "model/text.h"
#include "model/uuid.h"
#include "model/words.h"

namespace veltrow {

namespace {

// The advertisement fields that say who a device is.
constexpr std::array<std::string_view, 3> kIdentifyingFields = {
    QT_TRANSLATE_NOOP("Words", "Local name"), QT_TRANSLATE_NOOP("Words", "Advertising company"),
    QT_TRANSLATE_NOOP("Words", "Advertised services")};

std::string unavailable() { return std::string(kDetailsUnavailable); }

// An advertiser that says it takes no connections has nothing to read.
bool broadcastOnly(const std::optional<Advert>& beacon) {
  // With no advertisement, or one without the "Connectable" field, the answer is false, so the
  // read is still offered. Only the exact text "No" rules it out.
  if (!beacon) return false;
  const auto it = beacon->properties.find("Connectable");
  return it != beacon->properties.end() && it->second == "No";
}

IdentificationSection identification(const DeviceDetailsMemory& memory,
                                     const DeviceDetailsInputs& inputs) {
  IdentificationSection section;
  if (memory.lastBeacon) {
    FieldMap advertised;
    for (std::string_view label : kIdentifyingFields) {
      const auto it = memory.lastBeacon->properties.find(std::string(label));
      if (it != memory.lastBeacon->properties.end()) advertised.insert(*it);
    }
    // Set whenever an advertisement is known, even if it holds none of the three fields. An empty
    // map therefore differs from none, which means that nothing was heard.
    section.advertised = std::move(advertised);
  }
  // A running read is tested first, so it can still be cancelled when the latest advertisement
  // says the device takes no connections.
  if (inputs.identity.reading) {
    section.action = IdentityAction::cancelRead;
  } else if (broadcastOnly(memory.lastBeacon)) {
    section.action = IdentityAction::broadcastOnly;
  } else {
    section.action = IdentityAction::read;
  }
  section.readEnabled = inputs.scanning;
  if (!inputs.identity.status.empty()) section.status = inputs.identity.status;
  if (!inputs.identity.fields.empty()) section.fields = inputs.identity.fields;
  return section;
}

MacRecordSection macRecord(const DeviceSelection& selection, const DeviceDetailsMemory& memory,
                           const DeviceDetailsInputs& inputs, const DateTexts& dates) {
  MacRecordSection section;
  const auto& paired = memory.lastPaired;
  section.rows[QT_TRANSLATE_NOOP("Words", "Bluetooth address")] = selection.pairedID;
  section.rows[QT_TRANSLATE_NOOP("Words", "Connection at last check")] =
      paired ? std::string(text(paired->link)) : unavailable();
  section.rows[QT_TRANSLATE_NOOP("Words", "Last checked")] =
      memory.lastPairedTime ? dates.numericShort(*memory.lastPairedTime) : unavailable();
  // Both the record and its strength must exist before either is dereferenced. A strength of -60
  // gives "-60 dBm", the separator and the translated source.
  section.rows[QT_TRANSLATE_NOOP("Words", "Signal at last check")] =
      paired && paired->strength
          ? fmt::format("{} dBm{}{}", *paired->strength, kSeparator,
                        Words::tr(shownValue(paired->source)))
          : unavailable();
  // Judged by the latest report, while the rows come from the memory, so a device can be marked
  // absent and still show its last known values.
  section.absent = !inputs.devices.contains(selection.pairedID);
  if (paired) section.systemFields = shownReportFields(paired->identificationFields());
  return section;
}

AdvertisementSection advertisements(const DeviceSelection& selection,
                                    const DeviceDetailsMemory& memory,
                                    const DeviceDetailsInputs& inputs, const DateTexts& dates) {
  AdvertisementSection section;
  section.identifier[std::string(kPlatformTexts.detailsAdvertIdentifier)] = selection.beaconID;
  const auto& beacon = memory.lastBeacon;
  if (!beacon) {
    // Returning here leaves the rows, the chart time and the properties as none; only the
    // identifier is shown.
    section.waiting = true;
    return section;
  }
  FieldMap rows;
  // Without a first date the latest one stands in, so both date rows then describe the same
  // moment.
  rows[QT_TRANSLATE_NOOP("Words", "First observed")] =
      dates.numericShort(beacon->firstSeen.value_or(beacon->seen));
  rows[QT_TRANSLATE_NOOP("Words", "Last advertisement")] = dates.abbreviatedStandard(beacon->seen);
  rows[QT_TRANSLATE_NOOP("Words", "Discoveries received")] = std::to_string(beacon->packets);
  rows[QT_TRANSLATE_NOOP("Words", "Last signal")] =
      beacon->strength ? fmt::format("{} dBm", *beacon->strength) : unavailable();
  // Both ends are needed: -80 and -55 give "-80 to -55 dBm", while a single known end gives the
  // unavailable text.
  rows[QT_TRANSLATE_NOOP("Words", "Signal range")] =
      beacon->minimum && beacon->maximum
          ? Words::trf("{} to {} dBm", *beacon->minimum, *beacon->maximum)
          : unavailable();
  section.rows = std::move(rows);
  // The chart ends at the engine's last sample, or at the advertisement's own time when there has
  // been no sample yet.
  section.chartNow = inputs.updated.value_or(beacon->seen);
  section.properties = beacon->properties;
  return section;
}

}  // namespace

DeviceDetailsMemory DeviceDetailsMemory::opened(const DeviceSelection& selection,
                                                const std::optional<TimePoint>& updated) {
  DeviceDetailsMemory memory;
  memory.lastPaired = selection.paired;
  memory.lastBeacon = selection.beacon;
  // Without a paired record the time stays none, so no check is dated that gave no record.
  if (selection.paired) memory.lastPairedTime = updated;
  return memory;
}

void DeviceDetailsMemory::follow(const DeviceSelection& selection, const DeviceMap& devices,
                                 const AdvertList& nearby,
                                 const std::optional<TimePoint>& updated) {
  // Record and time change together, so "Last checked" dates the record on show. If the report
  // lacks the device, both keep their old values.
  if (const auto it = devices.find(selection.pairedID);
      !selection.pairedID.empty() && it != devices.end()) {
    lastPaired = it->second;
    lastPairedTime = updated;
  }
  if (selection.beaconID.empty()) return;
  // The record is copied into the memory, so it outlasts the advertiser's entry in the list.
  if (const NearbyAdvert* heard = nearby.find(selection.beaconID)) lastBeacon = *heard->record;
}

bool readsCachedProfile(const DeviceSelection& selection, bool scanning) {
  return !selection.pairedID.empty() && scanning;
}

DeviceDetailsView deviceDetails(const DeviceSelection& selection, const DeviceDetailsMemory& memory,
                                const DeviceDetailsInputs& inputs, const DateTexts& dates) {
  DeviceDetailsView view;
  // A beacon identifier that does not parse as a UUID gets no identification section, but any
  // non-empty one still gets the advertisements section below.
  if (Uuid::parse(selection.beaconID)) view.identification = identification(memory, inputs);
  if (!selection.pairedID.empty()) view.macRecord = macRecord(selection, memory, inputs, dates);
  if (!inputs.profile.empty()) view.profile = inputs.profile;
  if (!selection.beaconID.empty()) {
    view.advertisements = advertisements(selection, memory, inputs, dates);
  }
  return view;
}

}  // namespace veltrow
