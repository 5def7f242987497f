#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/arguments.h"
#include "model/slot.h"

namespace veltrow::cli {

// The slots after the --assign options: each named slot gets exactly the given keypad and
// advertising signal. A name saved for the same keypad or signal is kept; a new one is unknown
// here and stays "". Slots not named are unchanged.
std::vector<Slot> assignedSlots(const std::vector<Slot>& current,
                                const std::vector<SlotAssignment>& assignments);

// Why the engine would refuse `proposal`, for the user: "Slot 1 already holds
// C4:7C:8D:6A:11:01; give it another keypad or clear it with “--assign 1=”." None when no
// keypad or advertising signal is held by two slots.
std::optional<std::string> assignmentConflict(const std::vector<Slot>& proposal,
                                              const std::vector<SlotAssignment>& assignments);

// `veltrow-cli monitor`: one monitoring session. Starts it, samples every three seconds and
// stops it cleanly after options.duration, at Ctrl-C or SIGTERM, or when a scenario stops it,
// so that its CSV ends with "Session stopped". The live view goes to `out` unless
// options.quiet (redrawn in place when `terminal`), then the session file's path; messages
// go to `err`.
//
// Returns kExitSuccess; kExitFailure when the session log could not be opened or was
// interrupted (its message on `err`); kExitUsage for an unreadable scenario, refused
// assignments or no folder for the session files.
//
// Runs on the Qt event loop in real time (a QCoreApplication is made when none exists), or on
// a virtual clock with options.virtualTime, as fast as the machine can.
int monitorCommand(const MonitorOptions& options, std::ostream& out, std::ostream& err,
                   bool terminal);

}  // namespace veltrow::cli
