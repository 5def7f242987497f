#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "model/reading.h"
#include "model/time.h"

namespace veltrow {

// Signal samples, oldest first, kept for a window of time that moves on with every new one: an
// advertiser holds two minutes of samples and loses its oldest with nearly every sample added.
// Dropped samples at the front are only counted off, and the storage is compacted once they are
// as many as the live ones, so a drop costs no more than a copy of one sample on average
// instead of moving every sample after it. Reads like a const vector of the live samples.
class SampleWindow {
 public:
  using value_type = SignalPoint;
  using const_iterator = std::vector<SignalPoint>::const_iterator;
  using iterator = const_iterator;
  using size_type = std::size_t;

  SampleWindow() = default;
  SampleWindow(std::initializer_list<SignalPoint> points) : points_(points) {}

  const_iterator begin() const { return points_.begin() + static_cast<std::ptrdiff_t>(head_); }
  const_iterator end() const { return points_.end(); }
  std::size_t size() const { return points_.size() - head_; }
  bool empty() const { return size() == 0; }
  const SignalPoint& front() const { return points_[head_]; }
  const SignalPoint& back() const { return points_.back(); }
  const SignalPoint& operator[](std::size_t i) const { return points_[head_ + i]; }
  operator std::span<const SignalPoint>() const { return {points_.data() + head_, size()}; }

  void push_back(SignalPoint point) { points_.push_back(std::move(point)); }

  // Drops the samples dated before `oldest` and those dated after `newest` (left by a clock
  // set back). Being oldest first, they lie at the two ends.
  void keepWithin(TimePoint oldest, TimePoint newest) {
    while (!empty() && back().date > newest) points_.pop_back();
    while (!empty() && front().date < oldest) ++head_;
    if (empty()) {
      points_.clear();
      head_ = 0;
    } else if (head_ >= size()) {
      points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
  }

  friend bool operator==(const SampleWindow& a, const SampleWindow& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::vector<SignalPoint> points_;
  std::size_t head_ = 0;  // samples at the front already dropped
};

}  // namespace veltrow
