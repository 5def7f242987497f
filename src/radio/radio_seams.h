#pragma once

namespace veltrow {

class BluetoothReportSource;
class LinkSignalOverlay;
class WifiInterface;
class BluetoothCache;

// The operating-system services behind the `Radio` probes. Any of them may be absent; an absent
// service gives the documented "unavailable" results, never made-up data. The probes run on the
// serial background queue (report, Wi-Fi) or the shared pool (survey, cached profile), so every
// service here must be safe to call from a background thread.
struct RadioSeams {
  BluetoothReportSource* report = nullptr;  // the Bluetooth system report document
  LinkSignalOverlay* linkSignal = nullptr;  // link strength of open classic links; absent on Linux
  WifiInterface* wifi = nullptr;            // the Wi-Fi interface and its network scan
  BluetoothCache* cache = nullptr;          // the system's cached record of one device
};

}  // namespace veltrow
