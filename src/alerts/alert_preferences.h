#pragma once

#include "alerts/alerts.h"
#include "engine/early_warnings.h"
#include "seams/preferences.h"

namespace veltrow {

// The window's alert settings, kept under "alertSettings.v1" as compact JSON:
// {"notify":true,"sound":"once","weakDbm":-85,"recoveredDbm":-80,"fallDb":12}.
struct AlertPreferences {
  static constexpr const char* kKey = "alertSettings.v1";

  AlertSettings alerts;
  WeakSignalThresholds weakSignal;

  // The stored settings; the defaults for anything missing or unusable (a recovery level not
  // above the weak one, a level outside −127…0 dBm, a fall outside 1…100 dB, an unknown sound).
  static AlertPreferences load(const Preferences& preferences);
  void save(Preferences& preferences) const;

  bool operator==(const AlertPreferences&) const = default;
};

}  // namespace veltrow
