// The main of the Linux backend tests: a QCoreApplication for the event loop that D-Bus
// replies, socket notifiers and posted tasks need.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
