#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/words.h"

namespace veltrow {

// Every incident kind the engine raises. The text is what the event log shows and the session
// CSV stores; files keep their texts, so a kind is renamed only with a reader that knows both.
enum class IncidentKind : std::uint8_t {
  sessionStarted,
  sessionStopped,
  samplingGap,
  connectionReport,
  bluetoothStatus,
  disconnected,
  reconnected,
  statusUnavailable,
  connectionVisible,
  multipleKeypadsDropped,
  elevatedNoise,
  positionMarked,
  assignmentChanged,
  missedPressReported,
  surveyStarted,
  surveyCompleted,
  surveyUnavailable,
  weakSignal,
  lowBattery,
  signalFalling,
  other,  // a text this build does not know, read from a file written by another version
};

// How loudly an incident asks for the operator's attention: critical ones notify with critical
// urgency and the drop sound, warnings with normal urgency and the warning sound; both show in
// the window's banner until acknowledged.
enum class AlertLevel : std::uint8_t { none, warning, critical };

// The level as the outlets write it: "none", "warning", "critical".
constexpr std::string_view alertLevelText(AlertLevel level) {
  switch (level) {
    case AlertLevel::warning:
      return "warning";
    case AlertLevel::critical:
      return "critical";
    default:
      return "none";
  }
}

struct IncidentKindInfo {
  IncidentKind kind;
  std::string_view text;
  bool marked;      // drawn on the timeline and listed under it
  bool disconnect;  // counts as one of a keypad's disconnects
  AlertLevel alert;
  // A note on the session's course (the connection report, Bluetooth's state, a survey), listed
  // apart from the incidents in the report and never counted as one.
  bool status = false;
};

// One row per kind, in the order of the enumeration.
inline constexpr std::array<IncidentKindInfo, 21> kIncidentKinds = {{
    {IncidentKind::sessionStarted, QT_TRANSLATE_NOOP("Words", "Session started"), false, false,
     AlertLevel::none},
    {IncidentKind::sessionStopped, QT_TRANSLATE_NOOP("Words", "Session stopped"), false, false,
     AlertLevel::none},
    {IncidentKind::samplingGap, QT_TRANSLATE_NOOP("Words", "Sampling gap"), false, false,
     AlertLevel::none},
    {IncidentKind::connectionReport, QT_TRANSLATE_NOOP("Words", "Connection report"), false, false,
     AlertLevel::none, true},
    {IncidentKind::bluetoothStatus, QT_TRANSLATE_NOOP("Words", "Bluetooth status"), false, false,
     AlertLevel::none, true},
    {IncidentKind::disconnected, QT_TRANSLATE_NOOP("Words", "Disconnected"), true, true,
     AlertLevel::critical},
    {IncidentKind::reconnected, QT_TRANSLATE_NOOP("Words", "Reconnected"), true, false,
     AlertLevel::none},
    {IncidentKind::statusUnavailable, QT_TRANSLATE_NOOP("Words", "Status unavailable"), false,
     false, AlertLevel::none, true},
    {IncidentKind::connectionVisible, QT_TRANSLATE_NOOP("Words", "Connection visible"), false,
     false, AlertLevel::none, true},
    // Its drops alert on their own.
    {IncidentKind::multipleKeypadsDropped, QT_TRANSLATE_NOOP("Words", "Multiple keypads dropped"),
     true, false, AlertLevel::none},
    {IncidentKind::elevatedNoise, QT_TRANSLATE_NOOP("Words", "Elevated 2.4 GHz noise"), true, false,
     AlertLevel::warning},
    {IncidentKind::positionMarked, QT_TRANSLATE_NOOP("Words", "Position marked"), true, false,
     AlertLevel::none},
    {IncidentKind::assignmentChanged, QT_TRANSLATE_NOOP("Words", "Assignment changed"), false,
     false, AlertLevel::none},
    // The operator reports it, so nobody needs telling.
    {IncidentKind::missedPressReported, QT_TRANSLATE_NOOP("Words", "Missed press reported"), true,
     false, AlertLevel::none},
    {IncidentKind::surveyStarted, QT_TRANSLATE_NOOP("Words", "Wi-Fi survey started"), false, false,
     AlertLevel::none, true},
    {IncidentKind::surveyCompleted, QT_TRANSLATE_NOOP("Words", "Wi-Fi survey completed"), false,
     false, AlertLevel::none, true},
    {IncidentKind::surveyUnavailable, QT_TRANSLATE_NOOP("Words", "Wi-Fi survey unavailable"), false,
     false, AlertLevel::none, true},
    {IncidentKind::weakSignal, QT_TRANSLATE_NOOP("Words", "Weak signal"), true, false,
     AlertLevel::warning},
    {IncidentKind::lowBattery, QT_TRANSLATE_NOOP("Words", "Low battery"), true, false,
     AlertLevel::warning},
    {IncidentKind::signalFalling, QT_TRANSLATE_NOOP("Words", "Signal falling"), true, false,
     AlertLevel::warning},
    {IncidentKind::other, "", false, false, AlertLevel::none},
}};

constexpr const IncidentKindInfo& incidentKindInfo(IncidentKind kind) {
  return kIncidentKinds[static_cast<std::size_t>(kind)];
}

constexpr std::string_view incidentKindText(IncidentKind kind) {
  return incidentKindInfo(kind).text;
}

// The kind stored as `text`; `other` for a text no row has (and for "").
constexpr IncidentKind incidentKindOf(std::string_view text) {
  if (text.empty()) return IncidentKind::other;
  for (const IncidentKindInfo& info : kIncidentKinds) {
    if (info.text == text) return info.kind;
  }
  return IncidentKind::other;
}

}  // namespace veltrow
