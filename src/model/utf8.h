#pragma once

#include <string>
#include <string_view>

namespace veltrow {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool isValidUTF8(std::string_view bytes);

// `bytes` as UTF-8 text, each maximal ill-formed subsequence replaced by U+FFFD, the way text
// decoders conventionally repair input. Valid input comes back unchanged.
std::string decodeUTF8(std::string_view bytes);

}  // namespace veltrow
