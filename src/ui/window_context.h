#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ui/logic/device_selection.h"
#include "ui/logic/shell_view.h"
#include "ui/logic/time_text.h"

class QDialog;

namespace veltrow {

class Alerts;
class Monitor;
class MonitorObserver;
class Preferences;
class Runtime;
class TimeFormatter;

// What the main window offers its pages and sheets.
class WindowActions {
 public:
  virtual ~WindowActions() = default;
  // Opens the device-details sheet for a keypad, an advertiser or a known device
  // (any argument may be "").
  virtual void inspect(std::string_view paired, std::string_view beacon, std::string_view name) = 0;
  // Opens one of the window's two modal sheets.
  virtual void openSheet(Sheet sheet) = 0;
  // Whether the sheet or the details can be opened in this build of the window.
  virtual bool canOpen(Sheet sheet) const = 0;
  virtual bool canInspect() const = 0;
  // Shows another page.
  virtual void showPage(MonitorPage page) = 0;
  // Opens "Report missed press…" with `slot` chosen (none: the first assigned slot).
  virtual void reportMissedPress(std::optional<int> slot) = 0;
};

// Everything a page or sheet reads from and calls on. References live as long as the window.
struct PageContext {
  Monitor& monitor;
  MonitorObserver& observer;  // emits changed() after every engine change
  Runtime& runtime;
  WindowActions& actions;
  TimeText timeText;
  std::filesystem::path sessionsFolder;
};

// Builds a page's content for the window; the window owns the widget it returns and builds it
// afresh whenever the page is shown, so each showing starts with the page's initial state.
using PageFactory = std::function<QWidget*(PageContext& context, QWidget* parent)>;
// Builds the assignment sheet; the window opens it window-modal and deletes it when closed.
using SheetFactory = std::function<QDialog*(PageContext& context, QWidget* parent)>;
// Builds the device-details sheet for a selection.
using DetailsFactory =
    std::function<QDialog*(PageContext& context, const DeviceSelection& selection, QWidget* parent)>;

// Shows a file in the system's file manager.
using FileRevealer = std::function<void(const std::filesystem::path& file)>;
// Asks the user for a session CSV, starting in `folder` (none: the dialog's own choice).
// None when the user cancels.
using FilePicker = std::function<std::optional<std::filesystem::path>(
    QWidget* parent, const std::optional<std::filesystem::path>& folder)>;

// A line of the footer about a link beyond this computer (the MQTT broker).
struct LinkLine {
  std::string text;
  bool trouble = false;  // shown in orange
};

// The parts of the window that are built elsewhere, and the platform services it uses.
// Pages without a factory are listed but disabled.
struct WindowExtensions {
  // For nearby, known, adapter, wifi, survey and venue; the venue page is listed only with one.
  std::map<MonitorPage, PageFactory> pages;
  SheetFactory assignSheet;
  DetailsFactory deviceDetails;
  FileRevealer reveal;   // none: the file manager over D-Bus, else the folder is opened
  FilePicker pickFile;   // none: the toolkit's open dialog
  // Times of day on the pages; none: the user's locale. Must outlive the window.
  const TimeFormatter* timeFormatter = nullptr;
  // The alerts the window shows in its banner and observes on every engine change; none: no
  // banner. Must outlive the window.
  Alerts* alerts = nullptr;
  // Where a simulated window remembers that its demo note was shown, and where "Alert
  // settings…" keeps its choices; none: neither. Must outlive the window.
  Preferences* preferences = nullptr;
  // Told of every engine change inside the change handler, where the change's fresh incidents
  // can be read. May be empty.
  std::function<void()> engineChanged;
  // The footer's link line, asked at every change and every second; empty: no line.
  std::function<LinkLine()> linkLine;
  // Why a radio of this computer cannot be measured (its kernel has no Bluetooth), for the
  // footer and the adapter page; asked at every change; an empty text shows nothing. Set it
  // before radioEnvironmentExtensions builds the adapter page, or after with that page too.
  std::function<std::string()> radioNote;
};

}  // namespace veltrow
