/*
 * Turns the loosely typed values that QtDBus delivers for BlueZ objects into record fields, and
 * reports which of those fields changed. Small decoders return nothing when a value has the wrong
 * type or lies out of range. A table for each kind of property map pairs property names with a
 * decoder and a record member, and one shared loop runs that table over the changed values and the
 * invalidated names. The unpackers at the end take whole signal or reply arguments apart into the
 * property maps this loop reads. Nothing is kept between calls except the tables, which are built
 * on first use.
 */
#include "platform/linux/bluez/bluez_properties.h"

#include <QByteArray>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMetaType>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/linux/peripheral_identifier.h"

namespace veltrow {
namespace {

// QtDBus leaves containers it has no ready Qt type for as an unread QDBusArgument. The decoders
// check its signature before extracting, since operator>> gives back no success flag they could
// test.
bool isArgument(const QVariant& value) {
  return value.metaType() == QMetaType::fromType<QDBusArgument>();
}

// Object paths count as text too, so path properties such as "Adapter" and "Service" use the same
// decoder as names.
std::optional<std::string> text(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QString>()) return value.toString().toStdString();
  if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
    return value.value<QDBusObjectPath>().path().toStdString();
  }
  return std::nullopt;
}

// The strict type check matters because QVariant::toBool would also convert numbers and strings,
// turning a value of the wrong type into a plausible flag.
std::optional<bool> boolean(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<bool>()) return value.toBool();
  return std::nullopt;
}

// Integers of any D-Bus width; BlueZ's own types are q, n and u.
std::optional<long long> integer(const QVariant& value) {
  // Listing the accepted types keeps out what toLongLong would convert as well, such as a double,
  // a bool or the string "12".
  switch (value.metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
      return value.toLongLong();
    case QMetaType::ULongLong: {
      const qulonglong n = value.toULongLong();
      // An unsigned 64-bit value above 2^63 - 1 has no long long equal and would come out
      // negative, so it counts as undecodable.
      if (n > static_cast<qulonglong>(std::numeric_limits<long long>::max())) return std::nullopt;
      return static_cast<long long>(n);
    }
    default:
      return std::nullopt;
  }
}

// A byte array arrives either already converted to QByteArray or still packed with signature "ay".
// Both forms give the same result, and an empty array is a valid value, distinct from no result.
std::optional<Bytes> bytes(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QByteArray>()) return bytesOf(value.toByteArray());
  if (isArgument(value)) {
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("ay")) return std::nullopt;
    QByteArray array;
    argument >> array;
    return bytesOf(array);
  }
  return std::nullopt;
}

// Accepts a ready QStringList or a packed "as" argument, keeping the order and any duplicates. An
// empty list decodes to an empty vector, which replaces the field, while a wrong type gives no
// result and leaves the field alone.
std::optional<std::vector<std::string>> texts(const QVariant& value) {
  QStringList list;
  if (value.metaType() == QMetaType::fromType<QStringList>()) {
    list = value.toStringList();
  } else if (isArgument(value)) {
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("as")) return std::nullopt;
    argument >> list;
  } else {
    return std::nullopt;
  }
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(list.size()));
  for (const QString& item : list) out.push_back(item.toStdString());
  return out;
}

std::optional<std::map<std::uint16_t, Bytes>> manufacturerData(const QVariant& value) {
  if (!isArgument(value)) return std::nullopt;
  // The const is needed: on a non-const QDBusArgument, beginMapEntry, endMapEntry and endMap would
  // pick the overloads that write a message instead of reading one.
  const auto argument = value.value<QDBusArgument>();
  if (argument.currentSignature() != QLatin1String("a{qv}")) return std::nullopt;
  std::map<std::uint16_t, Bytes> out;
  argument.beginMap();
  while (!argument.atEnd()) {
    quint16 company = 0;
    QDBusVariant data;
    argument.beginMapEntry();
    argument >> company >> data;
    argument.endMapEntry();
    // An entry whose data is not a byte array is dropped on its own and the rest of the map still
    // counts. The entry has been read to its end by now, so skipping it does not disturb the
    // position of the next one.
    if (auto b = bytes(data.variant())) out[company] = std::move(*b);
  }
  argument.endMap();
  return out;
}

// Works like manufacturerData, but keyed by the UUID text exactly as received; no shortening
// happens here.
std::optional<std::map<std::string, Bytes>> serviceData(const QVariant& value) {
  if (!isArgument(value)) return std::nullopt;
  const auto argument = value.value<QDBusArgument>();
  if (argument.currentSignature() != QLatin1String("a{sv}")) return std::nullopt;
  std::map<std::string, Bytes> out;
  argument.beginMap();
  while (!argument.atEnd()) {
    QString uuid;
    QDBusVariant data;
    argument.beginMapEntry();
    argument >> uuid >> data;
    argument.endMapEntry();
    if (auto b = bytes(data.variant())) out[uuid.toStdString()] = std::move(*b);
  }
  argument.endMap();
  return out;
}

// Stores the value and records the property name only when it differs from the current one. A
// signal that repeats a known value therefore adds nothing to the set returned to the caller.
template <typename T>
void assign(T& field, T value, const char* name, std::set<std::string>& changed) {
  if (field == value) return;
  field = std::move(value);
  changed.insert(name);
}

// One property: how to read its D-Bus value into the record, and its value once invalidated.
template <typename Record>
struct Field {
  // Kept as a bare pointer here and in the lambdas, so it must outlive the table; the tables pass
  // string literals.
  const char* name;
  QString key;  // `name` as the maps spell it, made once with the table
  // Leaves the record untouched when the value cannot be decoded.
  std::function<void(Record&, const QVariant&, std::set<std::string>&)> read;
  std::function<void(Record&, std::set<std::string>&)> clear;
};

// Builds a table row for a plain member. An invalidated property goes back to `cleared`, by
// default T{}: false for a flag, empty for text, lists and maps.
template <typename Record, typename T, typename Decode>
Field<Record> field(const char* name, T Record::*member, Decode decode, T cleared = T{}) {
  return Field<Record>{name, QString::fromLatin1(name),
                       [name, member, decode](Record& record, const QVariant& value,
                                              std::set<std::string>& changed) {
                         // This tests whether decoding worked, not the value itself: a decoded
                         // false or an empty list still reaches assign.
                         if (auto decoded = decode(value))
                           assign(record.*member, T(std::move(*decoded)), name, changed);
                       },
                       [name, member, cleared](Record& record, std::set<std::string>& changed) {
                         assign(record.*member, cleared, name, changed);
                       }};
}

// The same for optional fields, which an invalidation empties.
template <typename Record, typename T, typename Decode>
Field<Record> optionalField(const char* name, std::optional<T> Record::*member, Decode decode) {
  return Field<Record>{name, QString::fromLatin1(name),
                       [name, member, decode](Record& record, const QVariant& value,
                                              std::set<std::string>& changed) {
                         if (auto decoded = decode(value)) {
                           // The cast brings the decoder's type to the member's own before the
                           // comparison in assign, so a decoded value equal to the stored one is
                           // not reported as a change.
                           assign(record.*member, std::optional<T>(static_cast<T>(*decoded)), name,
                                  changed);
                         }
                       },
                       [name, member](Record& record, std::set<std::string>& changed) {
                         assign(record.*member, std::optional<T>(), name, changed);
                       }};
}

// Walks the table rather than the incoming map, so properties without a row are ignored. A name
// found in both `values` and `invalidated` is treated as a new value, and one found in neither
// keeps its field as it was.
template <typename Record>
std::set<std::string> apply(Record& record, const std::vector<Field<Record>>& fields,
                            const QVariantMap& values, const QStringList& invalidated) {
  std::set<std::string> changed;
  for (const Field<Record>& f : fields) {
    const QString& key = f.key;
    if (auto it = values.constFind(key); it != values.constEnd()) {
      // Values inside a{sv} may arrive wrapped once more.
      QVariant value = it.value();
      // The decoders compare exact types and would reject a QDBusVariant, so the extra wrapper has
      // to come off first.
      if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
      }
      f.read(record, value, changed);
    } else if (invalidated.contains(key)) {
      f.clear(record, changed);
    }
  }
  return changed;
}

// Passes the text through bluetoothAddress, so the stored address has the form that function
// gives.
std::optional<std::string> address(const QVariant& value) {
  const auto t = text(value);
  if (!t) return std::nullopt;
  return bluetoothAddress(*t);
}

// Makes a decoder with inclusive bounds that rejects rather than clamps: a battery percentage of
// 101 leaves the old reading in place. The check also protects the cast, as 0x10000 cut down to 16
// bits would otherwise become 0.
template <typename T>
auto ranged(long long low, long long high) {
  return [low, high](const QVariant& value) -> std::optional<T> {
    const auto n = integer(value);
    if (!n || *n < low || *n > high) return std::nullopt;
    return static_cast<T>(*n);
  };
}

// The outer optional says whether decoding worked and the inner one is the field's new value. That
// lets `field` handle a member that is itself optional: an empty array is stored as present but
// empty, while an invalidation stores no value.
std::optional<std::optional<Bytes>> optionalBytes(const QVariant& value) {
  auto b = bytes(value);
  if (!b) return std::nullopt;
  return std::optional<Bytes>(std::move(*b));
}

}  // namespace

// Copies by length, not up to a terminator, so zero bytes inside the data are kept.
Bytes bytesOf(const QByteArray& array) {
  return Bytes(reinterpret_cast<const std::uint8_t*>(array.constData()),
               reinterpret_cast<const std::uint8_t*>(array.constData()) + array.size());
}

std::set<std::string> applyAdapterProperties(BluezAdapter& adapter, const QVariantMap& changed,
                                             const QStringList& invalidated) {
  // Built once, on the first call, and shared by later ones. The rows hold member pointers and no
  // record, so one table serves every adapter.
  static const std::vector<Field<BluezAdapter>> kFields{
      field("Address", &BluezAdapter::address, address),
      optionalField("Name", &BluezAdapter::name, text),
      optionalField("Alias", &BluezAdapter::alias, text),
      optionalField("AddressType", &BluezAdapter::addressType, text),
      optionalField("Modalias", &BluezAdapter::modalias, text),
      optionalField("Class", &BluezAdapter::classOfDevice, ranged<std::uint32_t>(0, 0xFFFFFFFF)),
      field("Powered", &BluezAdapter::powered, boolean),
      optionalField("PowerState", &BluezAdapter::powerState, text),
      field("Discoverable", &BluezAdapter::discoverable, boolean),
      field("Discovering", &BluezAdapter::discovering, boolean),
      field("Pairable", &BluezAdapter::pairable, boolean),
      field("UUIDs", &BluezAdapter::uuids, texts),
  };
  return apply(adapter, kFields, changed, invalidated);
}

std::set<std::string> applyDeviceProperties(BluezDevice& device, const QVariantMap& changed,
                                            const QStringList& invalidated) {
  static const std::vector<Field<BluezDevice>> kFields{
      field("Adapter", &BluezDevice::adapterPath, text),
      field("Address", &BluezDevice::address, address),
      optionalField("AddressType", &BluezDevice::addressType, text),
      optionalField("Name", &BluezDevice::name, text),
      optionalField("Alias", &BluezDevice::alias, text),
      optionalField("Icon", &BluezDevice::icon, text),
      optionalField("Modalias", &BluezDevice::modalias, text),
      optionalField("Class", &BluezDevice::classOfDevice, ranged<std::uint32_t>(0, 0xFFFFFFFF)),
      optionalField("Appearance", &BluezDevice::appearance, ranged<std::uint16_t>(0, 0xFFFF)),
      field("UUIDs", &BluezDevice::uuids, texts),
      field("Paired", &BluezDevice::paired, boolean),
      field("Bonded", &BluezDevice::bonded, boolean),
      field("Trusted", &BluezDevice::trusted, boolean),
      field("Blocked", &BluezDevice::blocked, boolean),
      field("Connected", &BluezDevice::connected, boolean),
      field("ServicesResolved", &BluezDevice::servicesResolved, boolean),
      optionalField("RSSI", &BluezDevice::rssi, ranged<int>(-32768, 32767)),
      optionalField("TxPower", &BluezDevice::txPower, ranged<int>(-32768, 32767)),
      field("ManufacturerData", &BluezDevice::manufacturerData, manufacturerData),
      field("ServiceData", &BluezDevice::serviceData, serviceData),
  };
  // The table runs before the fallback below, so an "Adapter" value in the map wins over the path.
  // A path filled in by the fallback is not added to the returned names.
  std::set<std::string> result = apply(device, kFields, changed, invalidated);
  // A device that says nothing of its adapter belongs to the one above it in the path.
  if (device.adapterPath.empty()) device.adapterPath = adapterPathOf(device.path);
  return result;
}

// Writes to the same device record as applyDeviceProperties but through its own table, so a
// Battery1 map can touch nothing except the charge. Invalidating "Percentage" empties it, which
// differs from a charge of 0.
std::set<std::string> applyBatteryProperties(BluezDevice& device, const QVariantMap& changed,
                                             const QStringList& invalidated) {
  static const std::vector<Field<BluezDevice>> kFields{
      optionalField("Percentage", &BluezDevice::battery, ranged<int>(0, 100)),
  };
  return apply(device, kFields, changed, invalidated);
}

// The record's own object path is not a property and is not set here; "Device" fills the path of
// the device it belongs to.
std::set<std::string> applyGattServiceProperties(BluezGattService& service,
                                                 const QVariantMap& changed,
                                                 const QStringList& invalidated) {
  static const std::vector<Field<BluezGattService>> kFields{
      field("UUID", &BluezGattService::uuid, text),
      field("Device", &BluezGattService::devicePath, text),
      field("Primary", &BluezGattService::primary, boolean),
  };
  return apply(service, kFields, changed, invalidated);
}

// "Value" uses optionalBytes, so a characteristic whose value is empty can be told from one with
// no value at all.
std::set<std::string> applyGattCharacteristicProperties(BluezGattCharacteristic& characteristic,
                                                        const QVariantMap& changed,
                                                        const QStringList& invalidated) {
  static const std::vector<Field<BluezGattCharacteristic>> kFields{
      field("UUID", &BluezGattCharacteristic::uuid, text),
      field("Service", &BluezGattCharacteristic::servicePath, text),
      field("Flags", &BluezGattCharacteristic::flags, texts),
      field("Value", &BluezGattCharacteristic::value, optionalBytes),
  };
  return apply(characteristic, kFields, changed, invalidated);
}

// Takes a map that is already converted as well as a packed one. An empty result can mean either
// an empty map or a wrong type.
QVariantMap propertyMap(const QVariant& argument) {
  if (argument.metaType() == QMetaType::fromType<QVariantMap>()) return argument.toMap();
  if (!isArgument(argument)) return {};
  const auto a = argument.value<QDBusArgument>();
  if (a.currentSignature() != QLatin1String("a{sv}")) return {};
  QVariantMap map;
  a >> map;
  return map;
}

// The values of the inner maps stay QVariants that may still hold packed arguments; the apply
// functions decode them later.
std::map<QString, QVariantMap> interfaceMap(const QVariant& argument) {
  std::map<QString, QVariantMap> out;
  if (!isArgument(argument)) return out;
  const auto a = argument.value<QDBusArgument>();
  if (a.currentSignature() != QLatin1String("a{sa{sv}}")) return out;
  a.beginMap();
  while (!a.atEnd()) {
    QString interface;
    QVariantMap properties;
    a.beginMapEntry();
    a >> interface >> properties;
    a.endMapEntry();
    out[interface] = properties;
  }
  a.endMap();
  return out;
}

// Unlike propertyMap and interfaceMap, this tells a wrong type (no result) from a valid reply
// without objects (an empty map).
std::optional<std::map<QString, std::map<QString, QVariantMap>>> managedObjects(
    const QVariant& argument) {
  if (!isArgument(argument)) return std::nullopt;
  const auto a = argument.value<QDBusArgument>();
  if (a.currentSignature() != QLatin1String("a{oa{sa{sv}}}")) return std::nullopt;
  std::map<QString, std::map<QString, QVariantMap>> out;
  a.beginMap();
  while (!a.atEnd()) {
    QDBusObjectPath path;
    a.beginMapEntry();
    a >> path;
    // Creating the entry before reading the interfaces keeps an object that lists none. The
    // reference stays valid throughout the inner loop because nothing is inserted into `out`
    // meanwhile.
    auto& interfaces = out[path.path()];
    a.beginMap();
    // The same argument is now inside the inner map, so atEnd refers to that map until endMap
    // returns to the object's entry. The begin and end calls must stay paired in this order, or
    // the outer loop would read from the wrong place.
    while (!a.atEnd()) {
      QString interface;
      QVariantMap properties;
      a.beginMapEntry();
      a >> interface >> properties;
      a.endMapEntry();
      interfaces[interface] = properties;
    }
    a.endMap();
    a.endMapEntry();
  }
  a.endMap();
  return out;
}

}  // namespace veltrow
