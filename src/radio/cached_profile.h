#pragma once

#include <functional>
#include <map>
#include <string>

#include "model/time.h"
#include "radio/radio_seams.h"

namespace veltrow::Radio {

// What the system's Bluetooth device cache holds about one device, label → text.
using CachedProfile = std::map<std::string, std::string>;

// The cached profile of the device with the normalized address `address`
// ("AA:BB:CC:DD:EE:FF"), read from `seams.cache` only: the device is never contacted.
//
// Rows: "Paired in Bluetooth cache" "Yes"; "Class of device" "0x240404"; "Recent access" in the
// user's locale; while connected "Connection handle" "0x000B" and "Link RSSI at inspection"
// "-58 dBm" (only for a signal in −127…20 other than 0); one "Service 3 · Name" row per cached
// record, holding one "0x0001   description" line per attribute in identifier order (or
// "Cached service record" without attributes); and from a PnP Information record "Vendor ID",
// "Product ID" and "Product version".
//
// Empty for an empty address, an unknown device or without a cache. No state of its own and
// nothing that waits on the radio; meant for the shared background pool.
// "Recent access" is written by `dateText`, the views' own date formatter, so that it reads
// like every other date of the sheet.
CachedProfile cachedProfile(const RadioSeams& seams, const std::string& address,
                            const std::function<std::string(TimePoint)>& dateText);

}  // namespace veltrow::Radio
