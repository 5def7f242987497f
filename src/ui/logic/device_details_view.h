#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/accessory.h"
#include "model/advert.h"
#include "model/advert_list.h"
#include "model/platform_texts.h"
#include "model/reading.h"
#include "model/time.h"
#include "model/words.h"
#include "ui/logic/device_selection.h"

namespace veltrow {

// Label → text rows, shown in plain ascending text order of the labels (upper case before
// lower case: "B", "a", "b").
using FieldMap = std::map<std::string, std::string>;

// The two date forms of the details sheet, in the user's locale. Tests supply fixed ones.
struct DateTexts {
  // A numeric date with a short time: "3/14/27, 9:41 AM".
  std::function<std::string(TimePoint)> numericShort;
  // An abbreviated date with the time to the second: "Mar 14, 2027, 9:41:05 AM".
  std::function<std::string(TimePoint)> abbreviatedStandard;
};

// What the details sheet keeps of the engine between samples, so that a device missing from
// the latest report or not heard lately is still shown as last known.
struct DeviceDetailsMemory {
  std::optional<Accessory> lastPaired;
  std::optional<Advert> lastBeacon;
  std::optional<TimePoint> lastPairedTime;  // the sample that gave `lastPaired`

  // The selection's records; the time is the engine's last sample when a paired record exists.
  static DeviceDetailsMemory opened(const DeviceSelection& selection,
                                    const std::optional<TimePoint>& updated);
  // Takes the selection's devices from the engine's latest state; a device that is missing
  // keeps its last known record.
  void follow(const DeviceSelection& selection, const DeviceMap& devices,
              const AdvertList& nearby, const std::optional<TimePoint>& updated);

  bool operator==(const DeviceDetailsMemory&) const = default;
};

// Whether the cached profile is looked up when the sheet opens: only for a paired device, and
// only while the engine scans (the system cache is not consulted otherwise).
bool readsCachedProfile(const DeviceSelection& selection, bool scanning);

// The Device Information read as the sheet sees it.
struct IdentityView {
  bool reading = false;
  std::string status;
  FieldMap fields;

  bool operator==(const IdentityView&) const = default;
};

// What the identification section offers below the advertised fields.
enum class IdentityAction {
  cancelRead,     // "Cancel read" while a read runs
  broadcastOnly,  // the advertiser says it cannot be connected to
  read,           // "Read device information" with its explanation
};

struct IdentificationSection {
  std::optional<FieldMap> advertised;  // name, company and services of the last advertisement
  IdentityAction action = IdentityAction::read;
  bool readEnabled = false;            // only while scanning
  std::optional<std::string> status;
  std::optional<FieldMap> fields;      // what the read found

  bool operator==(const IdentificationSection&) const = default;
};

struct MacRecordSection {
  FieldMap rows;  // address, connection, last checked, signal
  bool absent = false;  // the latest report does not list the device
  std::optional<FieldMap> systemFields;  // the report's own fields of the last known record

  bool operator==(const MacRecordSection&) const = default;
};

struct AdvertisementSection {
  FieldMap identifier;               // under kPlatformTexts.detailsAdvertIdentifier
  bool waiting = false;              // no advertisement known yet
  std::optional<FieldMap> rows;      // first observed, last advertisement, counts, signal
  std::optional<TimePoint> chartNow; // right-hand edge of the signal chart
  std::optional<FieldMap> properties;  // every field of the last advertisement

  bool operator==(const AdvertisementSection&) const = default;
};

// The sheet's four sections; a section that does not apply is none.
struct DeviceDetailsView {
  std::optional<IdentificationSection> identification;  // for a beacon identifier that is a UUID
  std::optional<MacRecordSection> macRecord;            // for a paired device
  std::optional<FieldMap> profile;                      // once a cached profile was read
  std::optional<AdvertisementSection> advertisements;   // for any beacon identifier

  bool operator==(const DeviceDetailsView&) const = default;
};

struct DeviceDetailsInputs {
  const DeviceMap& devices;  // the engine's latest report
  bool scanning = false;
  std::optional<TimePoint> updated;
  const FieldMap& profile;
  IdentityView identity;
};

DeviceDetailsView deviceDetails(const DeviceSelection& selection, const DeviceDetailsMemory& memory,
                                const DeviceDetailsInputs& inputs, const DateTexts& dates);

inline constexpr std::string_view kDetailsDone = QT_TRANSLATE_NOOP("Words", "Done");
inline constexpr std::string_view kDetailsIdentification =
    QT_TRANSLATE_NOOP("Words", "Device identification");
inline constexpr std::string_view kDetailsCancelRead = QT_TRANSLATE_NOOP("Words", "Cancel read");
inline constexpr std::string_view kDetailsBroadcastOnly = QT_TRANSLATE_NOOP(
    "Words", "This signal is broadcast only. Identification comes from its advertisements.");
inline constexpr std::string_view kDetailsReadButton =
    QT_TRANSLATE_NOOP("Words", "Read device information");
inline constexpr std::string_view kDetailsReadNote = QT_TRANSLATE_NOOP(
    "Words",
    "Connects briefly to read any model, serial number and version details the device shares.");
inline constexpr std::string_view kDetailsMacRecord = kPlatformTexts.detailsSystemRecord;
inline constexpr std::string_view kDetailsAbsent = kPlatformTexts.detailsAbsent;
inline constexpr std::string_view kDetailsSystemFields = kPlatformTexts.detailsSystemFields;
inline constexpr std::string_view kDetailsProfile =
    QT_TRANSLATE_NOOP("Words", "Cached Bluetooth profile");
inline constexpr std::string_view kDetailsAdvertisements =
    QT_TRANSLATE_NOOP("Words", "Bluetooth LE advertisements");
inline constexpr std::string_view kDetailsWaiting =
    QT_TRANSLATE_NOOP("Words", "Waiting for an advertisement.");
inline constexpr std::string_view kDetailsLastFields =
    QT_TRANSLATE_NOOP("Words", "Last reported advertisement fields");
inline constexpr std::string_view kDetailsUnavailable = QT_TRANSLATE_NOOP("Words", "Unavailable");
inline constexpr int kDetailsWidth = 625;
inline constexpr int kDetailsHeight = 500;
inline constexpr double kDetailsChartHeight = 64;

}  // namespace veltrow
