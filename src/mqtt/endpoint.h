#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace veltrow::mqtt {

// Where the broker is, from "mqtt://host[:port]" or "mqtts://user@host[:port]".
struct Endpoint {
  bool tls = false;
  std::string host;  // a name, an IPv4 address or an IPv6 address without brackets
  int port = 1883;   // 1883 for mqtt://, 8883 for mqtts:// unless given
  std::string user;  // "" for none

  // The address as the user may see it: scheme, user, host and port. Never holds a password.
  std::string text() const;

  bool operator==(const Endpoint&) const = default;
};

// Why an address, a name or a password cannot be used, as one sentence for the user.
struct SettingsError {
  std::string message;

  bool operator==(const SettingsError&) const = default;
};

// Parses the broker address. A password in the address is refused: it would show in the
// process list and in the shell's history.
std::variant<Endpoint, SettingsError> parseUrl(std::string_view url);

// Everything a client needs to reach the broker.
struct Settings {
  Endpoint endpoint;
  std::optional<std::string> caFile;    // mqtts: the CA that signed the broker's certificate
  std::optional<std::string> certFile;  // mqtts: this client's certificate…
  std::optional<std::string> keyFile;   // …and its key
  std::optional<std::string> password;  // with endpoint.user; never printed or logged
};

// The password from `file` (its first line) when given, else from the environment variable
// VELTROW_MQTT_PASSWORD, else none.
std::variant<std::optional<std::string>, SettingsError> readPassword(
    const std::optional<std::string>& file);

inline constexpr std::string_view kPasswordVariable = "VELTROW_MQTT_PASSWORD";

// A panel name fit for a topic level: not empty, at most 64 bytes, no "/", "+", "#" or
// control characters.
std::optional<SettingsError> checkPanelName(std::string_view name);

// This computer's host name, the default panel name; "veltrow" when it has none.
std::string hostPanelName();

}  // namespace veltrow::mqtt
