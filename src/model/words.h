#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>

#ifndef QT_TRANSLATE_NOOP
// Marks a text for the catalogues (Qt's lupdate reads it) without translating it; Qt defines it
// the same way.
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// The one way a text for people is translated. The Qt programs install Qt's translator, which
// looks the English source up in the catalogue of the user's language (platform/qt
// translations.h); without one (veltrow-cli, the tests) texts stay English. Stored texts, the
// session CSV's above all, never pass here. Texts kept as constants are marked
// QT_TRANSLATE_NOOP("Words", …) and translated where they are shown; a text with
// numbers in it is translated as its format string (`trf`), before the numbers go in. lupdate
// reads Words::tr and, told so (-tr-function-alias tr+=trf), Words::trf. It lives outside the
// namespace so that lupdate names its context "Words" from every file alike.
struct Words {
  using Translator = std::string (*)(std::string_view source);
  // Once, before any thread starts.
  static void install(Translator translator);
  // The translation of `source`, or `source` when there is none.
  static std::string tr(std::string_view source);
  // `source` translated, then formatted with `args` ({fmt} syntax). A translation whose fields
  // do not fit the arguments falls back to the English source.
  template <typename... Args>
  static std::string trf(const char* source, Args&&... args) {
    try {
      return fmt::format(fmt::runtime(tr(source)), args...);
    } catch (const fmt::format_error&) {
      return fmt::format(fmt::runtime(source), std::forward<Args>(args)...);
    }
  }
};

namespace veltrow {

// The context of every catalogue entry.
inline constexpr const char* kWordsContext = "Words";

}  // namespace veltrow
