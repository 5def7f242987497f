/*
 * Compares two things for a SessionLog: the optional message that open, write and close return,
 * and what FakeSessionFiles recorded about the file, such as its contents, appends, syncs and
 * closes. Failures are scripted on the fake beforehand; the log then has to report the first one
 * and stay quiet afterwards. A fixed start time and tag make the path predictable, so it can be
 * compared as a whole string.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "model/reading.h"
#include "model/slot.h"
#include "model/wifi_reading.h"
#include "sessionlog/internet_time.h"
#include "sessionlog/session_csv.h"
#include "sessionlog/session_log.h"
#include "support/fake_session_files.h"

namespace veltrow {
namespace {

using namespace std::chrono_literals;

// The extra 700 ms must vanish from file names: the expected name says 09-26-53Z, so the fraction
// is cut off and not rounded up to 54.
const TimePoint kStart = parseInternetTime("2025-03-14T09:26:53Z").value() + 700ms;
const Uuid kTag = Uuid::parse("4F1C2A77-0000-4000-8000-000000000000").value();
const std::string kPath = "/fake/Veltrow/Sessions/Keypads 2025-03-14T09-26-53Z 4F1C2A.csv";

std::string startedRow() {
  return SessionCSV::row(kStart, "", "Session started", "Monitoring every three seconds.", nullptr,
                         nullptr, WiFiReading{}, std::nullopt);
}

class SessionLogTest : public ::testing::Test {
 protected:
  // Declared before the log and so destroyed after it: whatever the log still holds from open
  // stays valid to the end of the test.
  FakeSessionFiles files;
  SessionLog log;
};

TEST(SessionLogName, TimeWithDashesAndTheFirstSixCharactersOfTheTag) {
  EXPECT_EQ(SessionLog::fileName(kStart, kTag), "Keypads 2025-03-14T09-26-53Z 4F1C2A.csv");
  // Lower-case input has to come out in upper case, abcdef12 as ABCDEF. A default TimePoint is the
  // epoch, hence 1970.
  const Uuid lower = Uuid::parse("abcdef12-3456-4789-8abc-def012345678").value();
  EXPECT_EQ(SessionLog::fileName(TimePoint{}, lower), "Keypads 1970-01-01T00-00-00Z ABCDEF.csv");
}

TEST_F(SessionLogTest, NewFileHoldsTheHeaderThenTheRowsWritten) {
  EXPECT_EQ(log.open(files, kStart, kTag), std::nullopt);
  EXPECT_TRUE(log.isOpen());
  EXPECT_EQ(log.path(), kPath);
  EXPECT_EQ(files.last().path, kPath);
  // The header is in place when open returns and is not counted as an append: after one row the
  // count below is 1, not 2.
  EXPECT_EQ(files.last().contents, SessionCSV::header());

  EXPECT_EQ(log.write(startedRow()), std::nullopt);
  EXPECT_EQ(files.last().contents, std::string(SessionCSV::header()) + startedRow());
  EXPECT_EQ(log.write(""), std::nullopt);
  EXPECT_EQ(files.last().appends, 1) << "an empty text is not appended";

  EXPECT_EQ(log.close(), std::nullopt);
  EXPECT_FALSE(log.isOpen());
  EXPECT_FALSE(files.last().open);
  EXPECT_EQ(log.path(), kPath) << "the finished file can still be shown";
  // Writing to a closed log is no error; the two counters show that nothing reached the file.
  EXPECT_EQ(log.write(startedRow()), std::nullopt);
  EXPECT_EQ(files.last().appendsAfterClose, 0);
  EXPECT_EQ(files.last().appends, 1);
}

TEST_F(SessionLogTest, SessionsInTheSameSecondGetDifferentFiles) {
  // Without a tag argument the log has to find one itself. The starts, 53.7 s and 53.9 s, fall in
  // the same second, so only the tag can tell the names apart.
  ASSERT_EQ(log.open(files, kStart), std::nullopt);
  ASSERT_EQ(log.close(), std::nullopt);
  SessionLog second;
  ASSERT_EQ(second.open(files, kStart + 200ms), std::nullopt);
  ASSERT_EQ(files.files().size(), 2u);
  EXPECT_NE(files.files()[0]->path, files.files()[1]->path);
  // 52 characters cover the part both share: 23 for the directory, 8 for "Keypads ", 20 for the
  // time and 1 for the space. Only the tag and the extension follow.
  EXPECT_EQ(files.files()[0]->path.substr(0, 52),
            "/fake/Veltrow/Sessions/Keypads 2025-03-14T09-26-53Z ");
  EXPECT_EQ(files.files()[0]->path.size(), kPath.size());
}

TEST_F(SessionLogTest, AnExistingNameLeavesTheSessionWithoutALog) {
  ASSERT_EQ(log.open(files, kStart, kTag), std::nullopt);
  // The same start and tag give the same path, which must not be overwritten or appended to.
  SessionLog second;
  EXPECT_EQ(
      second.open(files, kStart, kTag),
      "Session log unavailable. Could not create the file \u201C" + kPath + "\u201D: File exists.");
  EXPECT_FALSE(second.isOpen());
  EXPECT_EQ(second.path(), std::nullopt);
  EXPECT_EQ(second.write(startedRow()), std::nullopt);
  EXPECT_EQ(files.last().appends, 0) << "the first session's file is untouched";
}

TEST_F(SessionLogTest, FailedOpenPrefixesTheDescriptionAndLaterWritesDoNothing) {
  files.failCreate("The volume is read-only.");
  EXPECT_EQ(log.open(files, kStart, kTag), "Session log unavailable. The volume is read-only.");
  EXPECT_FALSE(log.isOpen());
  EXPECT_EQ(log.path(), std::nullopt);
  EXPECT_EQ(log.write(startedRow()), std::nullopt);
  EXPECT_EQ(log.close(), std::nullopt);
  EXPECT_TRUE(files.files().empty());
}

TEST_F(SessionLogTest, FirstFailedAppendClosesTheFileAndIsTheOnlyError) {
  // Appends count from one, so the first row goes through and the second fails. Close is scripted
  // to fail too, to show that its message does not replace or follow the append's.
  files.failAppend(2, "No space left on device.");
  files.failClose("Closing failed too.");
  ASSERT_EQ(log.open(files, kStart, kTag), std::nullopt);
  const std::string first = startedRow();
  EXPECT_EQ(log.write(first), std::nullopt);
  EXPECT_EQ(log.write("\"x\"\r\n"), "Session log interrupted. No space left on device.")
      << "the close failure after it is ignored";
  EXPECT_FALSE(log.isOpen());
  EXPECT_FALSE(files.last().open);
  EXPECT_EQ(files.last().closes, 1);
  EXPECT_EQ(log.write("\"y\"\r\n"), std::nullopt);
  EXPECT_EQ(log.close(), std::nullopt) << "nothing is open any more";
  // The failed append is counted but adds no contents; the write after it does not get as far as
  // the file.
  EXPECT_EQ(files.last().appends, 2);
  EXPECT_EQ(files.last().appendsAfterClose, 0);
  EXPECT_EQ(files.last().contents, std::string(SessionCSV::header()) + first);
  EXPECT_EQ(log.path(), kPath) << "the location of what was written stays";
}

TEST_F(SessionLogTest, EveryWriteIsMadeDurableBeforeTheNext) {
  ASSERT_EQ(log.open(files, kStart, kTag), std::nullopt);
  for (int sample = 1; sample <= 3; ++sample) {
    // Two rows in one text still make one append and one sync, so rows that belong together should
    // be passed in a single write.
    EXPECT_EQ(log.write(startedRow() + startedRow()), std::nullopt);
    EXPECT_EQ(files.last().syncs, sample) << "one sync per sample's rows";
    EXPECT_EQ(files.last().synced, files.last().contents.size()) << "all of it durable";
  }
  EXPECT_EQ(log.write(""), std::nullopt);
  EXPECT_EQ(files.last().syncs, 3) << "nothing written, nothing to sync";
}

TEST_F(SessionLogTest, AFailedSyncInterruptsTheLog) {
  files.failSync("Input/output error.");
  ASSERT_EQ(log.open(files, kStart, kTag), std::nullopt);
  EXPECT_EQ(log.write(startedRow()), "Session log interrupted. Input/output error.");
  EXPECT_FALSE(log.isOpen());
  EXPECT_EQ(log.write(startedRow()), std::nullopt) << "the first error is the only one";
  // The row was appended before the sync failed, hence 1; the second write adds nothing.
  EXPECT_EQ(files.last().appends, 1);
}

TEST_F(SessionLogTest, CloseReportsItsFailureOnce) {
  files.failClose("Input/output error.");
  ASSERT_EQ(log.open(files, kStart, kTag), std::nullopt);
  // Unlike the errors of open and write, this one comes back without a prefix.
  EXPECT_EQ(log.close(), "Input/output error.");
  EXPECT_FALSE(files.last().open);
  EXPECT_EQ(log.close(), std::nullopt);
}

TEST_F(SessionLogTest, OpeningAgainClosesThePreviousFile) {
  ASSERT_EQ(log.open(files, kStart, kTag), std::nullopt);
  // No close in between: open itself has to finish the first file. The second later gives a new
  // name although the tag is the same.
  ASSERT_EQ(log.open(files, kStart + 1s, kTag), std::nullopt);
  ASSERT_EQ(files.files().size(), 2u);
  EXPECT_FALSE(files.files()[0]->open);
  EXPECT_TRUE(files.files()[1]->open);
  EXPECT_EQ(log.path(), files.files()[1]->path);

  files.failCreate("Gone.");
  EXPECT_EQ(log.open(files, kStart + 2s, kTag), "Session log unavailable. Gone.");
  // The previous file is closed even when the new one cannot be created, so the log never falls
  // back to it.
  EXPECT_FALSE(files.files()[1]->open);
  EXPECT_EQ(log.path(), std::nullopt) << "a failed open leaves no location";
}

}  // namespace
}  // namespace veltrow
