#include "platform/qt/translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>

#include "model/incident_kind.h"
#include "model/link.h"
#include "model/words.h"

namespace veltrow {
namespace {

// The German catalogue is built into the program and chosen by LANGUAGE, as a desktop session
// sets it: texts of the window, the terminal view and formatted texts come out German, while a
// text the catalogue does not hold (a device's name) stays as it is.
TEST(Translations, LanguageDeLoadsTheGermanCatalogue) {
  ::setenv("LANGUAGE", "de", 1);
  int argc = 1;
  char name[] = "translations_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  EXPECT_EQ(installTranslations(), "de_DE");

  EXPECT_EQ(Words::tr("Keypads"), "Tastenfelder");
  EXPECT_EQ(Words::tr(text(Link::connected)), "Verbunden");
  EXPECT_EQ(Words::tr(incidentKindText(IncidentKind::disconnected)), "Getrennt");
  EXPECT_EQ(Words::trf("{} of {}", 3, 5), "3 von 5");
  EXPECT_EQ(Words::trf("Battery {}%", 84), "Akku 84 %");
  EXPECT_EQ(Words::tr("Scoring Keypad A"), "Scoring Keypad A");
}

}  // namespace
}  // namespace veltrow
