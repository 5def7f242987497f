/*
 * Keeps the process-wide translator; until one is installed, texts come back unchanged.
 */
#include "model/words.h"

namespace {

Words::Translator installed = nullptr;

}  // namespace

void Words::install(Translator translator) {
  installed = translator;
}

std::string Words::tr(std::string_view source) {
  return installed ? installed(source) : std::string(source);
}
