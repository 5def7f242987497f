#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <map>
#include <set>
#include <string>

#include "platform/linux/bluez/bluez_snapshot.h"

namespace veltrow {

// The one place where BlueZ's D-Bus property maps become typed fields. Each `apply…` takes the
// changed values and the invalidated names of one PropertiesChanged signal (or the full map of
// an InterfacesAdded signal, with nothing invalidated), updates the record, and returns the
// names of the properties whose value really changed. A value of an unexpected D-Bus type is
// ignored, so a misbehaving peer cannot put a wrong value into a field.

std::set<std::string> applyAdapterProperties(BluezAdapter& adapter, const QVariantMap& changed,
                                             const QStringList& invalidated = {});
std::set<std::string> applyDeviceProperties(BluezDevice& device, const QVariantMap& changed,
                                            const QStringList& invalidated = {});
// org.bluez.Battery1 of a device object.
std::set<std::string> applyBatteryProperties(BluezDevice& device, const QVariantMap& changed,
                                             const QStringList& invalidated = {});
std::set<std::string> applyGattServiceProperties(BluezGattService& service,
                                                 const QVariantMap& changed,
                                                 const QStringList& invalidated = {});
std::set<std::string> applyGattCharacteristicProperties(BluezGattCharacteristic& characteristic,
                                                        const QVariantMap& changed,
                                                        const QStringList& invalidated = {});

// The bytes of a byte array.
Bytes bytesOf(const QByteArray& array);

// An a{sv} argument as a map; empty when the argument is of another type.
QVariantMap propertyMap(const QVariant& argument);
// An a{sa{sv}} argument (interface → properties); empty when of another type.
std::map<QString, QVariantMap> interfaceMap(const QVariant& argument);
// An a{oa{sa{sv}}} argument (GetManagedObjects); none when of another type.
std::optional<std::map<QString, std::map<QString, QVariantMap>>> managedObjects(
    const QVariant& argument);

}  // namespace veltrow
