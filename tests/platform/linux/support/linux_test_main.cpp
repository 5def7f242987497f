// The main of the Linux backend tests: a QCoreApplication for the event loop that D-Bus
// replies, socket notifiers and posted tasks need.
#include <gtest/gtest.h>

#include <QCoreApplication>

#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer: what happens wholly inside Qt's and libdbus's own threads is listed in
// the suppressions file; and the mock BlueZ's processes are started from a threaded program.
extern "C" const char* __tsan_default_options() {
  return "suppressions=" VELTROW_TSAN_SUPPRESSIONS ":die_after_fork=0";
}
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
