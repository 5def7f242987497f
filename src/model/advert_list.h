#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

#include "model/advert.h"

namespace veltrow {

// A read-only list of advertisers that refers to records held elsewhere (the engine's table of
// advertisers), so publishing the nearby list copies no advertisement data. The records must
// outlive the list; the engine rebuilds its list whenever it changes the table.
class AdvertList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Advert;
    using difference_type = std::ptrdiff_t;
    using pointer = const Advert*;
    using reference = const Advert&;

    const_iterator() = default;
    explicit const_iterator(std::vector<const Advert*>::const_iterator it) : it_(it) {}
    reference operator*() const { return **it_; }
    pointer operator->() const { return *it_; }
    reference operator[](difference_type n) const { return *it_[n]; }
    const_iterator& operator++() { ++it_; return *this; }
    const_iterator operator++(int) { return const_iterator(it_++); }
    const_iterator& operator--() { --it_; return *this; }
    const_iterator operator--(int) { return const_iterator(it_--); }
    const_iterator& operator+=(difference_type n) { it_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { it_ -= n; return *this; }
    friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
    friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
    friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return a.it_ - b.it_;
    }
    auto operator<=>(const const_iterator&) const = default;

   private:
    std::vector<const Advert*>::const_iterator it_;
  };
  using iterator = const_iterator;
  using value_type = Advert;
  using size_type = std::size_t;

  AdvertList() = default;
  // Refers to every record of `adverts`, in order. A temporary vector would leave the list
  // pointing at nothing, so it is refused.
  AdvertList(const std::vector<Advert>& adverts) {  // NOLINT: implicit on purpose
    items_.reserve(adverts.size());
    for (const Advert& a : adverts) items_.push_back(&a);
  }
  AdvertList(std::vector<Advert>&&) = delete;

  void push_back(const Advert& advert) { items_.push_back(&advert); }
  void clear() { items_.clear(); }
  void reserve(std::size_t n) { items_.reserve(n); }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Advert& operator[](std::size_t i) const { return *items_[i]; }
  const Advert& front() const { return *items_.front(); }
  const Advert& back() const { return *items_.back(); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

  // The advertiser with identifier `id`, or null when the list has none.
  const Advert* find(std::string_view id) const {
    for (const Advert* a : items_) {
      if (a->id == id) return a;
    }
    return nullptr;
  }

  // Orders the list by `Advert::strongestFirst`, working out each display name once.
  void sortStrongestFirst();

 private:
  std::vector<const Advert*> items_;
};

}  // namespace veltrow
