#pragma once

#include <optional>
#include <string_view>

namespace veltrow {

// The connection state of a slot's keypad. Each case is known by the text the user sees.
enum class Link {
  connected,     // "Connected"
  disconnected,  // "Disconnected"
  unknown,       // "Unconfirmed"
  signalOnly,    // "Signal only"
  unassigned,    // "Unassigned"
};

std::string_view text(Link link);
// The case whose text is `text` exactly; none for any other text.
std::optional<Link> linkFromText(std::string_view text);

}  // namespace veltrow
