/*
 * Keeps the map in one sorted array: the first `live_` entries are its contents, and those behind
 * them are leftovers from before `clear`. A value that does not match the next leftover's name
 * buffer comes to `put`, which appends over a leftover, replaces an equal name or inserts in the
 * middle. Copies and moves carry only the live entries.
 */
#include "sessionlog/trace_map.h"

#include <algorithm>
#include <stdexcept>

namespace veltrow {

TraceMap::TraceMap(std::initializer_list<value_type> entries) {
  items_.reserve(entries.size());
  for (const auto& [name, reading] : entries) emplace(name, reading);
}

// Moving a `std::size_t` does not zero it, so `other.live_` is reset by hand; otherwise its
// `end()` would lie beyond its emptied array.
TraceMap::TraceMap(TraceMap&& other) noexcept
    : items_(std::move(other.items_)), live_(other.live_) {
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(live_), items_.end());
  other.items_.clear();
  other.live_ = 0;
  other.refill_ = 0;
}

TraceMap& TraceMap::operator=(const TraceMap& other) {
  if (this != &other) {
    // Assigning a vector from its own range is not allowed, hence the check for self-assignment
    // above.
    items_.assign(other.begin(), other.end());
    live_ = other.live_;
    refill_ = 0;
  }
  return *this;
}

TraceMap& TraceMap::operator=(TraceMap&& other) noexcept {
  if (this != &other) {
    items_ = std::move(other.items_);
    live_ = other.live_;
    refill_ = 0;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(live_), items_.end());
    other.items_.clear();
    other.live_ = 0;
    other.refill_ = 0;
  }
  return *this;
}

std::vector<TraceMap::value_type>::iterator TraceMap::lowerBound(std::string_view name) {
  return std::lower_bound(
      items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(live_), name,
      [](const value_type& item, std::string_view key) { return item.first < key; });
}

TraceMap::const_iterator TraceMap::find(std::string_view name) const {
  const auto it = std::lower_bound(
      begin(), end(), name,
      [](const value_type& item, std::string_view key) { return item.first < key; });
  return it != end() && it->first == name ? it : end();
}

const TraceReading& TraceMap::at(std::string_view name) const {
  const auto it = find(name);
  if (it == end()) throw std::out_of_range("no trace named " + std::string(name));
  return it->second;
}

bool TraceMap::put(const SharedText& name, TimePoint date, int value, const SharedText& origin,
                   bool replace) {
  // Later leftovers may no longer sort after the live entries. With A, B, C kept, C put in the
  // first place and then B taken in place at the second would leave C before B.
  refill_ = 0;  // `refill` did not take it
  // Values mostly arrive in name order; check the end first.
  if (live_ == 0 || items_[live_ - 1].first < name) {
    if (live_ < items_.size()) {
      // The entry kept from before `clear`: usually the same series from the same origin.
      value_type& item = items_[live_];
      item.first = name;
      item.second.date = date;
      item.second.value = value;
      item.second.origin = origin;
    } else {
      items_.emplace_back(name, TraceReading{date, value, origin});
    }
    ++live_;
    return true;
  }
  const auto it = lowerBound(name);
  if (it != items_.begin() + static_cast<std::ptrdiff_t>(live_) && it->first == name) {
    if (!replace) return false;
    it->second.date = date;
    it->second.value = value;
    it->second.origin = origin;
    return true;
  }
  // One kept entry goes for the one inserted, so that the kept ones never pile up.
  if (live_ < items_.size()) items_.pop_back();
  // `it` is still valid after the `pop_back`, because it points at a live entry and only a
  // leftover was removed. Inserting B into live A, C with D left over drops D and gives A, B, C.
  items_.emplace(it, name, TraceReading{date, value, origin});
  ++live_;
  return true;
}

void TraceMap::insert_or_assign(SharedText name, TraceReading reading) {
  insert_or_assign(name, reading.date, reading.value, reading.origin);
}

bool TraceMap::emplace(SharedText name, TraceReading reading) {
  return emplace(name, reading.date, reading.value, reading.origin);
}

}  // namespace veltrow
