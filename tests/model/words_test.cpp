#include "model/words.h"

#include <gtest/gtest.h>

namespace {

std::string brokenGerman(std::string_view source) {
  if (source == "{} of {}") return "{} von {} von {}";  // one field too many
  if (source == "Battery {}%") return "Akku {} %";
  return std::string(source);
}

// Without a translator texts stay English; a translation is formatted after lookup; one whose
// fields do not fit the arguments falls back to the English source instead of failing.
TEST(Words, EnglishWithoutATranslatorAndEnglishWhenATranslationDoesNotFit) {
  EXPECT_EQ(Words::tr("Keypads"), "Keypads");
  EXPECT_EQ(Words::trf("{} of {}", 3, 5), "3 of 5");
  Words::install(brokenGerman);
  EXPECT_EQ(Words::trf("Battery {}%", 84), "Akku 84 %");
  EXPECT_EQ(Words::trf("{} of {}", 3, 5), "3 of 5");
  Words::install(nullptr);
  EXPECT_EQ(Words::trf("Battery {}%", 84), "Battery 84%");
}

}  // namespace
