#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "seams/preferences.h"

class QSettings;

namespace veltrow {

// Preferences kept by QSettings. Each value is a byte array under its key; the store is
// written through on every `setData`, so a crash loses nothing already saved. Used on the
// main thread.
class QtPreferences final : public Preferences {
 public:
  // The current user's own store of the application (organization and application
  // "Veltrow"): the user defaults domain on macOS, ~/.config/Veltrow/Veltrow.conf on Linux.
  QtPreferences();
  // A store of its own in the INI file at `file`, created with its folders on the first
  // write. Simulated runs use one so that they never touch the user's saved assignments.
  explicit QtPreferences(const std::filesystem::path& file);
  ~QtPreferences() override;
  QtPreferences(const QtPreferences&) = delete;
  QtPreferences& operator=(const QtPreferences&) = delete;

  // The bytes under `key`, or none when the key is absent or holds something other than
  // binary data (a text or a number written by another program).
  std::optional<Bytes> data(const std::string& key) const override;
  void setData(const std::string& key, const Bytes& value) override;

  // Where the values live: the file, or the property list on macOS. For diagnostics.
  std::filesystem::path location() const;

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace veltrow
