#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/option_table.h"

namespace veltrow::cli {

// The help texts, as --help prints them.
std::string_view usageText();
std::string_view monitorHelp();
std::string_view summarizeHelp();
std::string_view reportHelp();
std::string_view venueHelp();

// A help text: `head` (usage and description), the options of `program` from the option
// table, then `tail` (notes, exit status).
std::string helpOf(std::string_view head, Program program, std::string_view tail);

// Whether `arguments` (the words after the program name) ask for a help text: "--help", "-h"
// or "help" first, or "--help" or "-h" after a command.
bool asksForHelp(const std::vector<std::string>& arguments);

// Whether the language the environment asks for has a catalogue, as Qt chooses one: each
// language of LANGUAGE ("de:en"), then the locale of LC_ALL, LC_MESSAGES or LANG ("de_DE.UTF-8"),
// the first set. `variable` looks a variable up (std::getenv). veltrow-cli, which links no Qt,
// then hands a help text to the live part, which prints it translated.
bool hasCatalogueFor(const std::function<const char*(const char*)>& variable);

// Runs a live command (one that needs Qt, such as `monitor`): `arguments` start with the
// command's name. veltrow-cli passes `startLivePart` (live_part.h), which hands the call to
// the live program; the live program and in-process tests pass `runLiveCommand`
// (live_commands.h).
using LiveCommands = std::function<int(const std::vector<std::string>& arguments,
                                       std::ostream& out, std::ostream& err, bool terminal)>;

// Runs `veltrow-cli` with `arguments` (the words after the program name) and returns its exit
// status: kExitSuccess, kExitFailure or kExitUsage. Results go to `out`, messages to `err`.
// `terminal` says that `out` is an interactive terminal, where the monitor's live view
// redraws its block in place instead of printing one after another. Offline commands run
// here; live ones through `live` (without it they are refused with kExitFailure).
int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           bool terminal = false, const LiveCommands& live = nullptr);

}  // namespace veltrow::cli
