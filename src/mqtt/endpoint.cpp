/*
 * Turns what the user gives for the broker into checked settings: an address into an Endpoint, a
 * password from a file or the environment, and a panel name. Bad input comes back as a
 * SettingsError holding a sentence to show, and the first problem found ends the check.
 * Endpoint::text() goes the other way and writes an address for status lines.
 */
#include "mqtt/endpoint.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "sessionlog/file_reading.h"

namespace veltrow::mqtt {
namespace {

std::string quoted(std::string_view text) {
  return "\u201C" + std::string(text) + "\u201D";
}

// `why` continues the sentence that the quoted address begins, so it starts with a verb and ends
// with a full stop, as in "names no host."
SettingsError badUrl(std::string_view url, std::string_view why) {
  return {"The broker address " + quoted(url) + " " + std::string(why) +
          " Write it as \u201Cmqtt://host[:port]\u201D or \u201Cmqtts://user@host[:port]\u201D."};
}

// Only `a` is lowered, so `b` must be lower case already: "MQTTS" matches "mqtts", but not the
// other way round.
bool lowerEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%40" and the like, as a user name with an "@" must be written.
std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two characters must follow the "%": in "%40" the test is 2 >= 3 and decoding goes on, in
    // "a%4" it is 3 >= 3 and fails.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%40" gives 4 * 16 + 0 = 64, the "@".
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// Covers host names and IPv4 addresses; an IPv6 address has colons and takes the bracket branch of
// parseUrl().
bool hostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

std::string Endpoint::text() const {
  std::string out = tls ? "mqtts://" : "mqtt://";
  if (!user.empty()) out += user + "@";
  out += host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return out + ":" + std::to_string(port);
}

// Works from left to right through scheme, user, host and port; `rest` is what is still to be
// read.
std::variant<Endpoint, SettingsError> parseUrl(std::string_view url) {
  Endpoint endpoint;
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return badUrl(url, "names no scheme.");
  const std::string_view name = url.substr(0, scheme);
  if (lowerEquals(name, "mqtts")) {
    endpoint.tls = true;
    endpoint.port = 8883;
  } else if (!lowerEquals(name, "mqtt")) {
    return badUrl(url, "does not start with \u201Cmqtt://\u201D or \u201Cmqtts://\u201D.");
  }
  std::string_view rest = url.substr(scheme + 3);
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.find_first_of("/?#") != std::string_view::npos)
    return badUrl(url, "has a path; a broker address has none.");

  // The last "@" ends the user name, because a host cannot hold one.
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
    const std::string_view userInfo = rest.substr(0, at);
    // The colon is looked for in the raw text as well, since a broken escape, as in "a:b%4",
    // decodes to nothing. The message for it leaves the address out, as that would repeat the
    // password.
    auto user = percentDecoded(userInfo);
    // Written as "%3A" too: a broker's password file cannot hold a user name with a colon, so
    // what follows one is a password, and the user name shows in every status line.
    if (userInfo.find(':') != std::string_view::npos ||
        (user && user->find(':') != std::string::npos))
      return SettingsError{"Leave the password out of the broker address: give it in a file "
                           "with \u201C--mqtt-password-file\u201D or in the environment "
                           "variable VELTROW_MQTT_PASSWORD."};
    if (!user || user->empty()) return badUrl(url, "has an unreadable user name.");
    endpoint.user = *user;
    rest = rest.substr(at + 1);
  }

  std::string_view port;
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return badUrl(url, "has an unclosed \u201C[\u201D.");
    // In "[::1]:1883" the bracket closes at 4, so 4 - 1 = 3 characters from position 1 give "::1".
    endpoint.host = std::string(rest.substr(1, close - 1));
    rest = rest.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return badUrl(url, "has text after the host.");
      port = rest.substr(1);
      if (port.empty()) return badUrl(url, "has no port after the \u201C:\u201D.");
    }
    // Checks the characters only, not whether they form a real address.
    for (char c : endpoint.host) {
      if (hexValue(c) < 0 && c != ':' && c != '.') return badUrl(url, "has an unreadable host.");
    }
  } else {
    const std::size_t colon = rest.find(':');
    // Without a colon, find() gives npos and substr() takes all of `rest`.
    endpoint.host = std::string(rest.substr(0, colon));
    if (colon != std::string_view::npos) {
      port = rest.substr(colon + 1);
      if (port.empty()) return badUrl(url, "has no port after the \u201C:\u201D.");
    }
    for (char c : endpoint.host) {
      if (!hostCharacter(c)) return badUrl(url, "has an unreadable host.");
    }
  }
  if (endpoint.host.empty()) return badUrl(url, "names no host.");
  if (!port.empty()) {
    int value = 0;
    for (char c : port) {
      // Testing the range before multiplying keeps `value` below 655360, so it cannot overflow:
      // "99999999" is turned down at its sixth digit.
      if (c < '0' || c > '9' || value > 65535) return badUrl(url, "has an unreadable port.");
      value = value * 10 + (c - '0');
    }
    // Still needed after the loop: "0" and "70000" get through it.
    if (value < 1 || value > 65535) return badUrl(url, "has a port outside 1 to 65535.");
    endpoint.port = value;
  }
  return endpoint;
}

// A given file wins over the environment variable. With neither, the result is an empty optional,
// not an error.
std::variant<std::optional<std::string>, SettingsError> readPassword(
    const std::optional<std::string>& file) {
  if (!file) {
    const char* value = std::getenv(std::string(kPasswordVariable).c_str());
    if (value == nullptr) return std::optional<std::string>();
    return std::optional<std::string>(value);
  }
  std::ifstream in(*file, std::ios::binary);
  if (!in) return SettingsError{readErrorMessage(*file, errno)};
  std::string line;
  // Only the first line counts. getline() drops the "\n", and a "\r" from a Windows line end is
  // removed below; spaces stay part of the password.
  std::getline(in, line);
  // A last line without a line end sets eof, not bad, and is accepted.
  if (in.bad()) return SettingsError{readErrorMessage(*file, errno)};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty())
    return SettingsError{"The password file " + quoted(*file) + " holds no password."};
  return std::optional<std::string>(std::move(line));
}

std::optional<SettingsError> checkPanelName(std::string_view name) {
  if (name.empty()) return SettingsError{"A panel name cannot be empty."};
  // Counts bytes, not characters: "é" in UTF-8 takes two.
  if (name.size() > 64)
    return SettingsError{"The panel name " + quoted(name) + " is longer than 64 bytes."};
  // In MQTT topics "/" separates levels, and "+" and "#" are wildcards. Without the cast, UTF-8
  // bytes above 0x7F would be negative where char is signed and pass for control characters.
  for (char c : name) {
    if (c == '/' || c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return SettingsError{"The panel name " + quoted(name) +
                           " cannot hold \u201C/\u201D, \u201C+\u201D, \u201C#\u201D or control "
                           "characters."};
  }
  return std::nullopt;
}

std::string hostPanelName() {
  char name[HOST_NAME_MAX + 1] = {};
  // The array's last byte is not offered to gethostname(), so the text ends in a zero even if a
  // long name is cut off.
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "veltrow";
  std::string text(name);
  // A returned error counts as true here: a host name that would be refused as a panel name gives
  // the fallback.
  if (checkPanelName(text)) return "veltrow";
  return text;
}

}  // namespace veltrow::mqtt
