#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/cli/arguments.h"

namespace veltrow::gui {

// What the desktop program was asked to do.
struct GuiOptions {
  bool simulate = false;
  std::optional<std::string> scenario;    // --simulate=FILE; none: the built-in scenario
  std::optional<std::string> screenshot;  // --screenshot DIR
  bool start = false;                     // --start: monitoring starts when the window opens
  bool noNotify = false;                  // --no-notify: no desktop notifications
  std::optional<std::string> incidentLog;  // --incident-log FILE: the JSON-lines incident log
  std::optional<int> signalFall;           // --signal-fall DB: this run's "Signal falling" dB
  bool help = false;
  bool version = false;  // --version
  cli::MqttOptions mqtt;  // --mqtt URL, --panel NAME, --mqtt-ca FILE, …
  bool noMqtt = false;    // --no-mqtt: forget the stored broker
  bool operator==(const GuiOptions&) const = default;
};

struct GuiUsageError {
  std::string message;
  bool operator==(const GuiUsageError&) const = default;
};

// Parses the arguments after the program name. Toolkit options (those QApplication takes, such
// as -platform) must already be removed.
std::variant<GuiOptions, GuiUsageError> parseGuiArguments(const std::vector<std::string>& args);

std::string guiUsage();

// `arguments` without the toolkit's own options (-platform NAME, -style NAME, -reverse, …), as
// QApplication takes them out, so that a call can be checked before the toolkit starts.
std::vector<std::string> withoutToolkitOptions(const std::vector<std::string>& arguments);

// Whether the toolkit can reach a display: a Wayland or X11 session, or a platform chosen
// with -platform or QT_QPA_PLATFORM (offscreen, vnc, …).
bool displayNamed(const std::vector<std::string>& arguments, const char* (*environment)(const char*));

}  // namespace veltrow::gui
