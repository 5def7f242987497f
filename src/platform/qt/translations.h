#pragma once

#include <string>

namespace veltrow {

// Loads the catalogue of the user's language (LANGUAGE first, then the locale) from those built
// into the program, with Qt's own for its standard buttons, and makes Words translate through
// it. Returns the catalogue's language ("de_DE"), or "" when none matches (English stays).
// After the application object exists, before any thread starts.
std::string installTranslations();

}  // namespace veltrow
