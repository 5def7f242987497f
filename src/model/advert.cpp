#include "model/advert.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "model/advert_list.h"
#include "model/text.h"

namespace veltrow {
namespace {

// Which naming rule applies to an advertiser, and the text it starts from; the display name
// is that text, with " advertisement" after a company. Worked out without building the name.
struct NameSource {
  int rule;  // 0 the name, 1 the company, 2 the services, 3 unnamed
  std::string_view text;
};

NameSource nameSource(const Advert& a) {
  if (!a.name.empty() && a.name != kUnnamedDevice) return {0, a.name};
  static const std::string company(kAdvertisingCompany);
  static const std::string services(kAdvertisedServices);
  if (auto it = a.properties.find(company); it != a.properties.end()) return {1, it->second};
  if (auto it = a.properties.find(services); it != a.properties.end()) return {2, it->second};
  return {3, kUnnamedDevice};
}

std::string nameFrom(const NameSource& source) {
  return source.rule == 1 ? std::string(source.text) + " advertisement" : std::string(source.text);
}

}  // namespace

std::string Advert::displayName() const {
  return nameFrom(nameSource(*this));
}

std::string Advert::label() const {
  return displayName() + std::string(kSeparator) + lastCharacters(id, 6);
}

std::string Advert::signalLabel() const {
  return dbmText(strength);
}

namespace {

// <0 when `a` is the stronger (an absent strength counts as weakest), 0 when equal.
int strengthOrder(const std::optional<int>& a, const std::optional<int>& b) {
  if (a == b) return 0;
  if (!b) return -1;
  if (!a) return 1;
  return *a > *b ? -1 : 1;
}

}  // namespace

bool Advert::strongestFirst(const Advert& a, const Advert& b) {
  if (const int byStrength = strengthOrder(a.strength, b.strength)) return byStrength < 0;
  if (const int byName = naturalCompare(a.displayName(), b.displayName())) return byName < 0;
  return a.id < b.id;
}

std::string NearbyAdvert::label() const {
  return name + std::string(kSeparator) + lastCharacters(id(), 6);
}

std::string NearbyAdvert::signalLabel() const {
  return dbmText(strength);
}

bool NearbyAdvert::strongestFirst(const NearbyAdvert& a, const NearbyAdvert& b) {
  if (const int byStrength = strengthOrder(a.strength, b.strength)) return byStrength < 0;
  if (const int byName = naturalCompare(a.name, b.name)) return byName < 0;
  return a.id() < b.id();
}

namespace {

// The first eight bytes of an id as a number in the same order as the text.
std::uint64_t idPrefix(const std::string& id) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    v = (v << 8) | (i < id.size() ? static_cast<unsigned char>(id[i]) : 0u);
  }
  return v;
}

}  // namespace

void AdvertList::sortStrongestFirst() {
  // Nearby advertisers share a few dozen display names among thousands of records, so each
  // distinct name is keyed and ranked once; the sort itself then compares integers, and ids
  // only between records of equal strength and name.
  std::array<std::unordered_map<std::string_view, int>, 4> distinct;
  std::vector<std::pair<std::string, int>> names;  // natural sort key, index
  std::vector<int> nameOf(size_);
  for (std::size_t i = 0; i < size_; ++i) {
    NearbyAdvert& entry = items_[i];
    const NameSource source = nameSource(*entry.record);
    entry.name.assign(source.text);
    if (source.rule == 1) entry.name.append(" advertisement");
    auto& seen = distinct[static_cast<std::size_t>(source.rule)];
    const auto [it, added] = seen.try_emplace(source.text, static_cast<int>(names.size()));
    if (added) names.emplace_back(naturalSortKey(entry.name), it->second);
    nameOf[i] = it->second;
  }
  std::sort(names.begin(), names.end());
  std::vector<int> rank(names.size());
  for (std::size_t r = 0; r < names.size(); ++r) {
    // Names with equal keys (differing only in case or leading zeros) share a rank.
    const bool sameAsPrevious = r > 0 && names[r].first == names[r - 1].first;
    rank[static_cast<std::size_t>(names[r].second)] =
        sameAsPrevious ? rank[static_cast<std::size_t>(names[r - 1].second)] : static_cast<int>(r);
  }

  struct Keyed {
    int strength;  // larger first; an absent strength below every value
    int name;
    std::uint64_t id;
    std::size_t index;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(size_);
  for (std::size_t i = 0; i < size_; ++i) {
    const NearbyAdvert& a = items_[i];
    keyed.push_back({a.strength ? *a.strength : std::numeric_limits<int>::min(),
                     rank[static_cast<std::size_t>(nameOf[i])], idPrefix(a.id()), i});
  }
  std::sort(keyed.begin(), keyed.end(), [this](const Keyed& x, const Keyed& y) {
    if (x.strength != y.strength) return x.strength > y.strength;
    if (x.name != y.name) return x.name < y.name;
    if (x.id != y.id) return x.id < y.id;
    return items_[x.index].id() < items_[y.index].id();
  });
  std::vector<NearbyAdvert> ordered;
  ordered.reserve(items_.size());
  for (const Keyed& k : keyed) ordered.push_back(std::move(items_[k.index]));
  for (std::size_t i = size_; i < items_.size(); ++i) ordered.push_back(std::move(items_[i]));
  items_ = std::move(ordered);
}

}  // namespace veltrow
