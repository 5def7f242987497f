#pragma once

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "model/accessory.h"

namespace veltrow {

// The radio status the engine stores (and shows) when Bluetooth is not on, by reason.
inline constexpr std::string_view kStoredBluetoothOff = "Bluetooth is off";
inline constexpr std::string_view kStoredBluetoothBlocked = "Bluetooth is blocked";
inline constexpr std::string_view kStoredNoAdapter = "No Bluetooth adapter";
inline constexpr std::string_view kStoredServiceUnreachable = "Bluetooth service unreachable";
inline constexpr std::string_view kStoredScanningUnavailable = "Bluetooth scanning unavailable";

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
    {"controller_address", "Address"},
    {"controller_addressType", "Address type"},
    {"controller_alias", "Alias"},
    {"controller_chipset", "Chipset"},
    {"controller_classOfDevice", "Class of device"},
    {"controller_discoverable", "Discoverable"},
    {"controller_firmwareVersion", "Firmware version"},
    {"controller_name", "Name"},
    {"controller_pairable", "Pairable"},
    {"controller_productID", "Product ID"},
    {"controller_productVersion", "Product version"},
    {"controller_state", "State"},
    {"controller_supportedServices", "Supported services"},
    {"controller_transport", "Transport"},
    {"controller_uuids", "Service UUIDs"},
    {"controller_vendorID", "Vendor ID"},
    {"device_address", "Address"},
    {"device_addressType", "Address type"},
    {"device_appearance", "Appearance"},
    {"device_batteryLevelMain", "Battery"},
    {"device_blocked", "Blocked"},
    {"device_classOfDevice", "Class of device"},
    {"device_firmwareVersion", "Firmware version"},
    {"device_icon", "Icon"},
    {"device_majorType", "Major type"},
    {"device_manufacturer", "Manufacturer"},
    {"device_minorType", "Minor type"},
    {"device_name", "Name"},
    {"device_paired", "Paired"},
    {"device_productID", "Product ID"},
    {"device_productVersion", "Product version"},
    {"device_rssi", "Signal (RSSI)"},
    {"device_serialNumber", "Serial number"},
    {"device_services", "Services"},
    {"device_trusted", "Trusted"},
    {"device_txPower", "Transmit power"},
    {"device_uuids", "Service UUIDs"},
    {"device_vendorID", "Vendor ID"},
}};
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kReportValueWords{{
    {"attrib_on", "On"},
    {"attrib_off", "Off"},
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
    .wifiTileLabel = "Wi-Fi on this computer",
    .keypadsGapNote =
        "Higher readings are stronger. \u221250 dBm is stronger than \u221280 dBm. A gap "
        "means this computer had no fresh reading.",
    .assignWaitingForReport = "Waiting for this computer\u2019s list of Bluetooth devices.",
    .assignAdvertNote =
        "Use only a signal you recognise. An advertisement can supply signal strength when this "
        "computer has no link reading. Choosing only an advertisement leaves connection status "
        "unknown.",
    .detailsSystemRecord = "This computer\u2019s Bluetooth record",
    .detailsAbsent = "This device is absent from this computer\u2019s latest Bluetooth report.",
    .detailsSystemFields = "Bluetooth report fields",
    .detailsAdvertIdentifier = "Bluetooth LE identifier",
    .knownEmpty = "No devices in this computer\u2019s latest Bluetooth report.",
    .knownStopped = "Start monitoring to see devices known to this computer.",
    .nameReportedBySystem = "Name reported by BlueZ",
    .inputPermission =
        "Veltrow cannot read the keypads\u2019 key presses. Install the Veltrow package, whose "
        "udev "
        "rule gives you access to Bluetooth keypads; if it is installed, reload the rules with "
        "\u201Csudo udevadm control --reload && sudo udevadm trigger "
        "--subsystem-match=input\u201D. "
        "Then reconnect the keypad and try again.",
    .bluetoothUnavailable =
        "Bluetooth is unavailable. Check that the bluetooth service runs (\u201Csystemctl status "
        "bluetooth\u201D) and that rfkill does not block it (\u201Crfkill unblock "
        "bluetooth\u201D).",
    .shownValues = {{{kStoredBluetoothDenied,
                      "Allow Bluetooth: start the bluetooth service (\u201Csudo systemctl start "
                      "bluetooth\u201D) and unblock the adapter (\u201Crfkill unblock "
                      "bluetooth\u201D)."},
                     {kStoredReadingsAvailable, "Connection readings of this computer available."},
                     {kStoredReadingsUnavailable,
                      "Connection readings of this computer unavailable."},
                     {kStoredConnectionReport, "this computer\u2019s connection report"},
                     {kStoredMacReport, "Bluetooth report"}}},
    .radioGuidance =
        {{{kStoredBluetoothOff, "Turn it on in the desktop\u2019s Bluetooth settings.",
           "The adapter is powered off. Turn Bluetooth on in the desktop\u2019s Bluetooth "
           "settings, or run \u201Cbluetoothctl power on\u201D."},
          {kStoredBluetoothBlocked, "Unblock it with \u201Crfkill unblock bluetooth\u201D.",
           "rfkill blocks the adapter. Unblock it with \u201Crfkill unblock bluetooth\u201D; "
           "if \u201Crfkill list bluetooth\u201D still says \u201CHard blocked: yes\u201D, turn "
           "on the computer\u2019s wireless switch or key."},
          {kStoredNoAdapter, "Plug in or enable a Bluetooth adapter.",
           "BlueZ lists no Bluetooth adapter. Plug in a USB Bluetooth adapter, or enable the "
           "built-in one in the firmware settings; \u201Cbluetoothctl list\u201D shows the adapters "
           "BlueZ found."},
          {kStoredServiceUnreachable,
           "Start the bluetooth service: \u201Csudo systemctl start bluetooth\u201D.",
           "The bluetooth service (BlueZ) does not answer. Start it with \u201Csudo systemctl "
           "start bluetooth\u201D, and have it start with the computer with \u201Csudo systemctl "
           "enable bluetooth\u201D; \u201Csystemctl status bluetooth\u201D says why it stopped."},
          {kStoredScanningUnavailable,
           "Check the bluetooth service and rfkill.",
           "Check that the bluetooth service runs (\u201Csystemctl status bluetooth\u201D), that "
           "rfkill does not block the adapter (\u201Crfkill unblock bluetooth\u201D) and that "
           "\u201Cbluetoothctl list\u201D shows an adapter."}}},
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
