#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "model/time.h"
#include "sessionlog/radio_frame.h"
#include "sessionlog/recorded_session.h"

namespace veltrow {

// Where in its file each run of a recorded session's frames begins, so that the frames of any
// time window can be read again from the file instead of being kept: a month of frames is
// hundreds of MiB, its outline well under one.
struct SessionOutline {
  // The first frame of a run of kFramesPerMark frames (fewer for the last run of a part).
  struct Mark {
    TimePoint date;
    std::uint64_t offset = 0;  // of the frame's first row

    bool operator==(const Mark&) const = default;
  };
  // A mark every 64 frames: 16 bytes per 3 minutes of samples, and a window's read starts at
  // most 63 frames early.
  static constexpr std::size_t kFramesPerMark = 64;

  std::filesystem::path file;
  TimePoint first;  // the first frame's date
  TimePoint last;   // the last frame's date
  std::size_t frames = 0;
  std::vector<Mark> marks;  // in file order, which is date order

  // The bytes [begin, end) holding every frame dated from `start` to `end`, both included;
  // end is kToTheEnd past the last mark.
  std::pair<std::uint64_t, std::uint64_t> range(TimePoint start, TimePoint end) const;

  bool operator==(const SessionOutline&) const = default;
};

// A recorded session read for the graphs page: every event and the totals, and the outline of
// its frames in place of the frames.
struct OutlinedSession {
  // Every event, the disconnects, the lowest battery and the notice, as RecordedSession::read
  // gives them. Its frames are empty, or, without an outline, all of them.
  RecordedSession session;
  // None for a file whose frames are not in date order (the recording's clock went back): a
  // window's frames are then not one stretch of the file, and the session keeps them all.
  std::optional<SessionOutline> outline;

  bool operator==(const OutlinedSession&) const = default;
};

using OutlineResult = std::variant<OutlinedSession, GraphReadError>;

// Reads `file` as RecordedSession::read does, with the same errors, keeping the outline of the
// frames instead of the frames. A file not in date order is read a second time, whole.
OutlineResult readOutlined(const std::filesystem::path& file);

using FramesResult = std::variant<std::vector<RadioFrame>, GraphReadError>;

// The frames of the outline's file dated from `start` to `end`, both included, as
// RecordedSession::read gives them, read from the bytes `outline.range` names; none after
// `outline.last`, so frames appended since the outline was read are not shown. Blocking; the
// file's errors as RecordedSession::read's.
FramesResult readFrames(const SessionOutline& outline, TimePoint start, TimePoint end);

}  // namespace veltrow
