#include "sessionlog/trace_map.h"

#include <algorithm>
#include <stdexcept>

namespace veltrow {

TraceMap::TraceMap(std::initializer_list<value_type> entries) {
  items_.reserve(entries.size());
  for (const auto& [name, reading] : entries) emplace(name, reading);
}

std::vector<TraceMap::value_type>::iterator TraceMap::lowerBound(std::string_view name) {
  return std::lower_bound(
      items_.begin(), items_.end(), name,
      [](const value_type& item, std::string_view key) { return item.first < key; });
}

TraceMap::const_iterator TraceMap::find(std::string_view name) const {
  const auto it = std::lower_bound(
      items_.begin(), items_.end(), name,
      [](const value_type& item, std::string_view key) { return item.first < key; });
  return it != items_.end() && it->first == name ? it : items_.end();
}

const TraceReading& TraceMap::at(std::string_view name) const {
  const auto it = find(name);
  if (it == end()) throw std::out_of_range("no trace named " + std::string(name));
  return it->second;
}

void TraceMap::insert_or_assign(SharedText name, TraceReading reading) {
  // Values mostly arrive in name order; check the end first.
  if (items_.empty() || items_.back().first < name) {
    items_.emplace_back(std::move(name), std::move(reading));
    return;
  }
  const auto it = lowerBound(name);
  if (it != items_.end() && it->first == name) {
    it->second = std::move(reading);
  } else {
    items_.emplace(it, std::move(name), std::move(reading));
  }
}

bool TraceMap::emplace(SharedText name, TraceReading reading) {
  if (items_.empty() || items_.back().first < name) {
    items_.emplace_back(std::move(name), std::move(reading));
    return true;
  }
  const auto it = lowerBound(name);
  if (it != items_.end() && it->first == name) return false;
  items_.emplace(it, std::move(name), std::move(reading));
  return true;
}

}  // namespace veltrow
