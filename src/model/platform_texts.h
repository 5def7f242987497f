#pragma once

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "model/accessory.h"
#include "model/words.h"

namespace veltrow {

// The radio status the engine stores (and shows) when Bluetooth is not on, by reason.
inline constexpr std::string_view kStoredBluetoothOff = QT_TRANSLATE_NOOP("Words", "Bluetooth is off");
inline constexpr std::string_view kStoredBluetoothBlocked = QT_TRANSLATE_NOOP("Words", "Bluetooth is blocked");
inline constexpr std::string_view kStoredNoAdapter = QT_TRANSLATE_NOOP("Words", "No Bluetooth adapter");
inline constexpr std::string_view kStoredServiceUnreachable = QT_TRANSLATE_NOOP("Words", "Bluetooth service unreachable");
inline constexpr std::string_view kStoredScanningUnavailable = QT_TRANSLATE_NOOP("Words", "Bluetooth scanning unavailable");

// How to fix one radio status: a short sentence after the status in the footer, and the
// adapter page's fuller help. Empty where the platform has nothing to say.
struct RadioGuidance {
  std::string_view status;  // a stored radio status, e.g. kStoredBluetoothBlocked
  std::string_view hint;    // the footer's
  std::string_view help;    // the adapter page's
};

// The Bluetooth report's own keys and values as the adapter page and the device details name
// them ("controller_state" reads "State", "attrib_on" reads "On"); the report is the same on
// every platform, so are its names.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 38> kReportFieldNames{{
    {"controller_address", QT_TRANSLATE_NOOP("Words", "Address")},
    {"controller_addressType", QT_TRANSLATE_NOOP("Words", "Address type")},
    {"controller_alias", QT_TRANSLATE_NOOP("Words", "Alias")},
    {"controller_chipset", QT_TRANSLATE_NOOP("Words", "Chipset")},
    {"controller_classOfDevice", QT_TRANSLATE_NOOP("Words", "Class of device")},
    {"controller_discoverable", QT_TRANSLATE_NOOP("Words", "Discoverable")},
    {"controller_firmwareVersion", QT_TRANSLATE_NOOP("Words", "Firmware version")},
    {"controller_name", QT_TRANSLATE_NOOP("Words", "Name")},
    {"controller_pairable", QT_TRANSLATE_NOOP("Words", "Pairable")},
    {"controller_productID", QT_TRANSLATE_NOOP("Words", "Product ID")},
    {"controller_productVersion", QT_TRANSLATE_NOOP("Words", "Product version")},
    {"controller_state", QT_TRANSLATE_NOOP("Words", "State")},
    {"controller_supportedServices", QT_TRANSLATE_NOOP("Words", "Supported services")},
    {"controller_transport", QT_TRANSLATE_NOOP("Words", "Transport")},
    {"controller_uuids", QT_TRANSLATE_NOOP("Words", "Service UUIDs")},
    {"controller_vendorID", QT_TRANSLATE_NOOP("Words", "Vendor ID")},
    {"device_address", QT_TRANSLATE_NOOP("Words", "Address")},
    {"device_addressType", QT_TRANSLATE_NOOP("Words", "Address type")},
    {"device_appearance", QT_TRANSLATE_NOOP("Words", "Appearance")},
    {"device_batteryLevelMain", QT_TRANSLATE_NOOP("Words", "Battery")},
    {"device_blocked", QT_TRANSLATE_NOOP("Words", "Blocked")},
    {"device_classOfDevice", QT_TRANSLATE_NOOP("Words", "Class of device")},
    {"device_firmwareVersion", QT_TRANSLATE_NOOP("Words", "Firmware version")},
    {"device_icon", QT_TRANSLATE_NOOP("Words", "Icon")},
    {"device_majorType", QT_TRANSLATE_NOOP("Words", "Major type")},
    {"device_manufacturer", QT_TRANSLATE_NOOP("Words", "Manufacturer")},
    {"device_minorType", QT_TRANSLATE_NOOP("Words", "Minor type")},
    {"device_name", QT_TRANSLATE_NOOP("Words", "Name")},
    {"device_paired", QT_TRANSLATE_NOOP("Words", "Paired")},
    {"device_productID", QT_TRANSLATE_NOOP("Words", "Product ID")},
    {"device_productVersion", QT_TRANSLATE_NOOP("Words", "Product version")},
    {"device_rssi", QT_TRANSLATE_NOOP("Words", "Signal (RSSI)")},
    {"device_serialNumber", QT_TRANSLATE_NOOP("Words", "Serial number")},
    {"device_services", QT_TRANSLATE_NOOP("Words", "Services")},
    {"device_trusted", QT_TRANSLATE_NOOP("Words", "Trusted")},
    {"device_txPower", QT_TRANSLATE_NOOP("Words", "Transmit power")},
    {"device_uuids", QT_TRANSLATE_NOOP("Words", "Service UUIDs")},
    {"device_vendorID", QT_TRANSLATE_NOOP("Words", "Vendor ID")},
}};
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kReportValueWords{{
    {"attrib_on", QT_TRANSLATE_NOOP("Words", "On")},
    {"attrib_off", QT_TRANSLATE_NOOP("Words", "Off")},
}};

// The texts shown to the user that name the computer, its system or the way to grant a
// permission, per desktop platform. Views and components take them from `kPlatformTexts`; no
// view asks which platform it runs on.
struct PlatformTexts {
  std::string_view wifiTileLabel;            // summary tile 2
  std::string_view keypadsGapNote;           // the keypads page note once a slot is assigned
  std::string_view assignWaitingForReport;   // assignment sheet, while no report has come
  std::string_view assignAdvertNote;         // assignment sheet, the advertising column's note
  std::string_view detailsSystemRecord;      // device details: the paired side's section
  std::string_view detailsAbsent;            // device details: no such device in the report
  std::string_view detailsSystemFields;      // device details: the report's own fields
  std::string_view detailsAdvertIdentifier;  // device details: the advertiser's identifier
  std::string_view knownEmpty;               // known devices: the report lists none
  std::string_view knownStopped;             // known devices: no session
  std::string_view nameReportedBySystem;     // advertisement field label
  std::string_view inputPermission;          // key presses cannot be read
  std::string_view bluetoothUnavailable;     // Device Information read without Bluetooth
  // Values the engine stores in the session CSV (sources, event details) keep their words on
  // every platform so that files stay comparable; on screen each `stored` part reads `shown`.
  std::array<std::pair<std::string_view, std::string_view>, 5> shownValues;
  // What to do when Bluetooth is not on, by the status the engine gives; one per reason.
  std::array<RadioGuidance, 5> radioGuidance;
  // The names of the Bluetooth report's keys and values on screen.
  std::span<const std::pair<std::string_view, std::string_view>> reportFieldNames;
  std::span<const std::pair<std::string_view, std::string_view>> reportValueWords;
};



// The stored parts that name the Mac, as the engine writes them.
inline constexpr std::string_view kStoredBluetoothDenied =
    "Allow Bluetooth in System Settings \u203A Privacy & Security \u203A Bluetooth.";
inline constexpr std::string_view kStoredReadingsAvailable = "Mac connection readings available.";
inline constexpr std::string_view kStoredReadingsUnavailable =
    "Mac connection readings unavailable.";
inline constexpr std::string_view kStoredConnectionReport = "the Mac\u2019s connection report";
inline constexpr std::string_view kStoredMacReport = kSourceMacReport;

inline constexpr PlatformTexts kMacTexts{
    .wifiTileLabel = "Wi-Fi on this Mac",
    .keypadsGapNote =
        "Higher readings are stronger. \u221250 dBm is stronger than \u221280 dBm. A gap "
        "means the Mac had no fresh reading.",
    .assignWaitingForReport = "Waiting for the Mac\u2019s list of Bluetooth devices.",
    .assignAdvertNote =
        "Use only a signal you recognise. An advertisement can supply signal strength when the Mac "
        "has no link reading. Choosing only an advertisement leaves connection status unknown.",
    .detailsSystemRecord = "Mac Bluetooth record",
    .detailsAbsent = "This device is absent from the latest Mac report.",
    .detailsSystemFields = "System Information fields",
    .detailsAdvertIdentifier = "Core Bluetooth identifier",
    .knownEmpty = "No devices in the latest Mac Bluetooth report.",
    .knownStopped = "Start monitoring to see devices known to this Mac.",
    .nameReportedBySystem = "Name reported by macOS",
    .inputPermission =
        "Allow Veltrow in System Settings \u203A Privacy & Security \u203A Input "
        "Monitoring, then reopen the app and try again.",
    .bluetoothUnavailable = "Bluetooth is unavailable. Check Bluetooth access in System Settings.",
    .shownValues = {{{kStoredBluetoothDenied, kStoredBluetoothDenied},
                     {kStoredReadingsAvailable, kStoredReadingsAvailable},
                     {kStoredReadingsUnavailable, kStoredReadingsUnavailable},
                     {kStoredConnectionReport, kStoredConnectionReport},
                     {kStoredMacReport, kStoredMacReport}}},
    .radioGuidance = {{{kStoredBluetoothOff, "Turn it on in Control Centre.",
                        "Turn Bluetooth on in Control Centre or in System Settings \u203A "
                        "Bluetooth."},
                       {kStoredBluetoothBlocked, "", ""},
                       {kStoredNoAdapter, "", ""},
                       {kStoredServiceUnreachable, "", ""},
                       {kStoredScanningUnavailable, "", ""}}},
    .reportFieldNames = kReportFieldNames,
    .reportValueWords = kReportValueWords,
};

inline constexpr PlatformTexts kLinuxTexts{
    .wifiTileLabel = QT_TRANSLATE_NOOP("Words", "Wi-Fi on this computer"),
    .keypadsGapNote =
        QT_TRANSLATE_NOOP("Words", "Higher readings are stronger. −50 dBm is stronger than −80 dBm. A gap "
        "means this computer had no fresh reading."),
    .assignWaitingForReport = QT_TRANSLATE_NOOP("Words", "Waiting for this computer’s list of Bluetooth devices."),
    .assignAdvertNote =
        QT_TRANSLATE_NOOP("Words", "Use only a signal you recognise. An advertisement can supply signal strength when this "
        "computer has no link reading. Choosing only an advertisement leaves connection status "
        "unknown."),
    .detailsSystemRecord = QT_TRANSLATE_NOOP("Words", "This computer’s Bluetooth record"),
    .detailsAbsent = QT_TRANSLATE_NOOP("Words", "This device is absent from this computer’s latest Bluetooth report."),
    .detailsSystemFields = QT_TRANSLATE_NOOP("Words", "Bluetooth report fields"),
    .detailsAdvertIdentifier = QT_TRANSLATE_NOOP("Words", "Bluetooth LE identifier"),
    .knownEmpty = QT_TRANSLATE_NOOP("Words", "No devices in this computer’s latest Bluetooth report."),
    .knownStopped = QT_TRANSLATE_NOOP("Words", "Start monitoring to see devices known to this computer."),
    .nameReportedBySystem = QT_TRANSLATE_NOOP("Words", "Name reported by BlueZ"),
    .inputPermission =
        QT_TRANSLATE_NOOP("Words", "Veltrow cannot read the keypads’ key presses. Install the Veltrow package, whose "
        "udev "
        "rule gives you access to Bluetooth keypads; if it is installed, reload the rules with "
        "“sudo udevadm control --reload && sudo udevadm trigger "
        "--subsystem-match=input”. "
        "Then reconnect the keypad and try again."),
    .bluetoothUnavailable =
        QT_TRANSLATE_NOOP("Words", "Bluetooth is unavailable. Check that the bluetooth service runs (“systemctl status "
        "bluetooth”) and that rfkill does not block it (“rfkill unblock "
        "bluetooth”)."),
    .shownValues = {{{kStoredBluetoothDenied,
                      QT_TRANSLATE_NOOP("Words", "Allow Bluetooth: start the bluetooth service (“sudo systemctl start "
                      "bluetooth”) and unblock the adapter (“rfkill unblock "
                      "bluetooth”).")},
                     {kStoredReadingsAvailable, QT_TRANSLATE_NOOP("Words", "Connection readings of this computer available.")},
                     {kStoredReadingsUnavailable,
                      QT_TRANSLATE_NOOP("Words", "Connection readings of this computer unavailable.")},
                     {kStoredConnectionReport, QT_TRANSLATE_NOOP("Words", "this computer’s connection report")},
                     {kStoredMacReport, QT_TRANSLATE_NOOP("Words", "Bluetooth report")}}},
    .radioGuidance =
        {{{kStoredBluetoothOff, QT_TRANSLATE_NOOP("Words", "Turn it on in the desktop’s Bluetooth settings."),
           QT_TRANSLATE_NOOP("Words", "The adapter is powered off. Turn Bluetooth on in the desktop’s Bluetooth "
           "settings, or run “bluetoothctl power on”.")},
          {kStoredBluetoothBlocked, QT_TRANSLATE_NOOP("Words", "Unblock it with “rfkill unblock bluetooth”."),
           QT_TRANSLATE_NOOP("Words", "rfkill blocks the adapter. Unblock it with “rfkill unblock bluetooth”; "
           "if “rfkill list bluetooth” still says “Hard blocked: yes”, turn "
           "on the computer’s wireless switch or key.")},
          {kStoredNoAdapter, QT_TRANSLATE_NOOP("Words", "Plug in or enable a Bluetooth adapter."),
           QT_TRANSLATE_NOOP("Words", "BlueZ lists no Bluetooth adapter. Plug in a USB Bluetooth adapter, or enable the "
           "built-in one in the firmware settings; “bluetoothctl list” shows the adapters "
           "BlueZ found.")},
          {kStoredServiceUnreachable,
           QT_TRANSLATE_NOOP("Words", "Start the bluetooth service: “sudo systemctl start bluetooth”."),
           QT_TRANSLATE_NOOP("Words", "The bluetooth service (BlueZ) does not answer. Start it with “sudo systemctl "
           "start bluetooth”, and have it start with the computer with “sudo systemctl "
           "enable bluetooth”; “systemctl status bluetooth” says why it stopped.")},
          {kStoredScanningUnavailable,
           QT_TRANSLATE_NOOP("Words", "Check the bluetooth service and rfkill."),
           QT_TRANSLATE_NOOP("Words", "Check that the bluetooth service runs (“systemctl status bluetooth”), that "
           "rfkill does not block the adapter (“rfkill unblock bluetooth”) and that "
           "“bluetoothctl list” shows an adapter.")}}},
    .reportFieldNames = kReportFieldNames,
    .reportValueWords = kReportValueWords,
};

// The texts of the platform this program was built for. Desktops without a table of their
// own speak of "this computer", as Linux does.
#if defined(__APPLE__)
inline constexpr const PlatformTexts& kPlatformTexts = kMacTexts;
#else
inline constexpr const PlatformTexts& kPlatformTexts = kLinuxTexts;
#endif

// A stored value (a reading's source, an event's detail, the radio status) as `texts` shows it:
// every stored part replaced by its shown form, the rest unchanged.
std::string shownValue(std::string_view stored, const PlatformTexts& texts = kPlatformTexts);

// How to fix the radio status `stored`, or none when it needs no fixing or `texts` has no
// words for it.
const RadioGuidance* radioGuidance(std::string_view stored,
                                   const PlatformTexts& texts = kPlatformTexts);

// Report fields (keys and values as the report has them) with their names and words.
std::map<std::string, std::string> shownReportFields(const std::map<std::string, std::string>& fields,
                                                     const PlatformTexts& texts = kPlatformTexts);

}  // namespace veltrow
