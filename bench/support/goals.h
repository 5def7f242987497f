#pragma once

#include <string>

namespace veltrow::bench {

// Goals checked against the figures of the run that just ended, printed as a table after the
// benchmarks (and as "goal" lines a script can grep). Register them at static-initialisation
// time, next to the benchmarks they judge; a goal whose benchmarks were filtered out is
// skipped. Benchmarks are named as registered, with their arguments ("BM_Round/2000") but
// without run options such as "/real_time".
//
// Times are the mean real time of one iteration, divided by the items processed when the
// benchmark counts items.

// `subject`'s time is at most `seconds`.
void goalTime(std::string subject, double seconds, std::string goal);
// `subject`'s time is at most `ratio` times `peer`'s, both measured in this run.
void goalRatio(std::string subject, std::string peer, double ratio, std::string goal);
// Only reports `subject`'s time as a multiple of `peer`'s, where no goal is set.
void figureRatio(std::string subject, std::string peer, std::string figure);
// The user counter `counter` of `subject` is at least (or at most) `limit`.
void goalCounterAtLeast(std::string subject, std::string counter, double limit, std::string goal);
void goalCounterAtMost(std::string subject, std::string counter, double limit, std::string goal);

}  // namespace veltrow::bench
