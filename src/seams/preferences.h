#pragma once

#include <map>
#include <optional>
#include <string>

#include "model/bytes.h"

namespace veltrow {

// Values kept between runs: bytes under a key. Used on the main thread.
class Preferences {
 public:
  virtual ~Preferences() = default;
  virtual std::optional<Bytes> data(const std::string& key) const = 0;
  virtual void setData(const std::string& key, const Bytes& value) = 0;
};

// Preferences held in memory: tests and simulated runs.
class MemoryPreferences final : public Preferences {
 public:
  std::optional<Bytes> data(const std::string& key) const override {
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    return std::nullopt;
  }
  void setData(const std::string& key, const Bytes& value) override {
    values_[key] = value;
    ++writes_;
  }
  int writes() const { return writes_; }

 private:
  std::map<std::string, Bytes> values_;
  int writes_ = 0;
};

}  // namespace veltrow
