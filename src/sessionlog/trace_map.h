#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/time.h"
#include "sessionlog/shared_text.h"

namespace veltrow {

// One value of one series.
struct TraceReading {
  TimePoint date;  // when the value was measured
  int value = 0;   // dBm
  // Where the value came from. Two consecutive points of a series are joined only when their
  // origins are equal, so a line breaks when the source changes.
  SharedText origin;

  bool operator==(const TraceReading&) const = default;
};

// Series name → value, sorted by name, at most one value per name. Used like a std::map. The
// entries sit in one small array, 32 bytes each with names and origins shared between frames:
// a frame holds a handful of series, and a day-long session tens of thousands of frames.
class TraceMap {
 public:
  using value_type = std::pair<SharedText, TraceReading>;
  using const_iterator = std::vector<value_type>::const_iterator;

  TraceMap() = default;
  // Like a std::map built from a list: of two entries with the same name the first stays.
  TraceMap(std::initializer_list<value_type> entries);
  TraceMap(const TraceMap& other) : items_(other.begin(), other.end()), live_(other.live_) {}
  TraceMap(TraceMap&& other) noexcept;
  TraceMap& operator=(const TraceMap& other);
  TraceMap& operator=(TraceMap&& other) noexcept;

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.begin() + static_cast<std::ptrdiff_t>(live_); }
  std::size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  void reserve(std::size_t n) { items_.reserve(n); }
  // Empties the map but keeps its entries, room and texts for the next values: a frame refilled
  // with the series of the one before (the reader's, a sample at a time) then copies no text,
  // counts no reference and compares no names.
  void clear() {
    refill_ = live_;
    live_ = 0;
  }

  const_iterator find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != end(); }
  std::size_t count(std::string_view name) const { return contains(name) ? 1 : 0; }
  // The value under `name`; throws std::out_of_range when there is none, as std::map does.
  const TraceReading& at(std::string_view name) const;

  // Stores `reading` under `name`, replacing a value stored earlier.
  void insert_or_assign(SharedText name, TraceReading reading);
  void insert_or_assign(const SharedText& name, TimePoint date, int value,
                        const SharedText& origin) {
    if (!refill(name, date, value, origin)) put(name, date, value, origin, true);
  }
  // Stores `reading` under `name` unless a value is there already; true when stored.
  bool emplace(SharedText name, TraceReading reading);
  bool emplace(const SharedText& name, TimePoint date, int value, const SharedText& origin) {
    return refill(name, date, value, origin) || put(name, date, value, origin, false);
  }

  friend bool operator==(const TraceMap& a, const TraceMap& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::vector<value_type>::iterator lowerBound(std::string_view name);
  // Takes the value in place when the frame before had `name` next, after the same names as
  // this one so far; inline, as nearly every value of a session is taken so.
  bool refill(const SharedText& name, TimePoint date, int value, const SharedText& origin) {
    if (live_ >= refill_ || live_ >= items_.size() || !items_[live_].first.shares(name)) {
      return false;
    }
    TraceReading& reading = items_[live_++].second;
    reading.date = date;
    reading.value = value;
    reading.origin = origin;
    return true;
  }
  bool put(const SharedText& name, TimePoint date, int value, const SharedText& origin,
           bool replace);

  std::vector<value_type> items_;  // the entries, then those kept from before `clear`
  std::size_t live_ = 0;
  // While the entries since `clear` have each had the name kept at their place, in the same
  // buffer: the number kept from the entries before, which are in order. 0 once one has not.
  std::size_t refill_ = 0;
};

}  // namespace veltrow
