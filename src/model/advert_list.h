#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/advert.h"
#include "model/time.h"

namespace veltrow {

// One advertiser of the nearby list as it stood at the sample: the values that change with
// every advertisement are kept, so the list stays as it was published until the next sample.
struct NearbyAdvert {
  const Advert* record = nullptr;  // the live record (fields, history); valid as the list is
  std::optional<int> strength;     // the latest advertisement's, dBm
  TimePoint seen;
  int packets = 0;
  std::string name;  // the display name, fixed when the list is sorted

  const std::string& id() const { return record->id; }
  const std::string& displayName() const { return name; }
  // displayName, " · ", the last six characters of id.
  std::string label() const;
  // "—" without a strength, else "-60 dBm".
  std::string signalLabel() const;

  // Advert::strongestFirst, on the values kept.
  static bool strongestFirst(const NearbyAdvert& a, const NearbyAdvert& b);
};

// The nearby list: advertisers with the values of one sample, strongest first once sorted. It
// refers to records held elsewhere (the engine's table of advertisers) for what does not change
// between samples, so publishing it copies no advertisement data or history. The records must
// outlive the list; the engine rebuilds its list at every sample and whenever it empties the
// table.
class AdvertList {
 public:
  using const_iterator = std::vector<NearbyAdvert>::const_iterator;
  using iterator = const_iterator;
  using value_type = NearbyAdvert;
  using size_type = std::size_t;

  AdvertList() = default;
  // Every record of `adverts`, in order, with its current values and display name. A temporary
  // vector would leave the list pointing at nothing, so it is refused.
  AdvertList(const std::vector<Advert>& adverts) {  // NOLINT: implicit on purpose
    items_.reserve(adverts.size());
    for (const Advert& a : adverts) {
      push_back(a);
      items_.back().name = a.displayName();
    }
  }
  AdvertList(std::vector<Advert>&&) = delete;

  // Takes `advert`'s current values; its display name is fixed by sortStrongestFirst. The
  // entries are reused, so a list rebuilt at every sample allocates nothing once warm.
  void push_back(const Advert& advert) {
    if (size_ == items_.size()) items_.emplace_back();
    NearbyAdvert& entry = items_[size_++];
    entry.record = &advert;
    entry.strength = advert.strength;
    entry.seen = advert.seen;
    entry.packets = advert.packets;
  }
  void clear() { size_ = 0; }
  void reserve(std::size_t n) { items_.reserve(n); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const NearbyAdvert& operator[](std::size_t i) const { return items_[i]; }
  const NearbyAdvert& front() const { return items_.front(); }
  const NearbyAdvert& back() const { return items_[size_ - 1]; }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.begin() + static_cast<std::ptrdiff_t>(size_); }

  // The advertiser with identifier `id`, or null when the list has none.
  const NearbyAdvert* find(std::string_view id) const {
    for (const NearbyAdvert& a : *this) {
      if (a.id() == id) return &a;
    }
    return nullptr;
  }

  // Fixes each entry's display name and orders the list by NearbyAdvert::strongestFirst,
  // working out each distinct name's order once.
  void sortStrongestFirst();

 private:
  std::vector<NearbyAdvert> items_;  // the first size_ are the list; the rest kept for reuse
  std::size_t size_ = 0;
};

}  // namespace veltrow
