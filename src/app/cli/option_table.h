#pragma once

#include <span>
#include <string>
#include <string_view>

namespace veltrow::cli {

// The programs and commands that take options, as bits of OptionInfo::takenBy.
enum Program : unsigned {
  kWindow = 1u << 0,         // veltrow
  kCli = 1u << 1,            // veltrow-cli before a command
  kMonitor = 1u << 2,        // veltrow-cli monitor
  kSummarize = 1u << 3,      // veltrow-cli summarize
  kReport = 1u << 4,         // veltrow-cli report
  kSessionReport = 1u << 5,  // veltrow-cli session-report
  kVenue = 1u << 6,          // veltrow-cli venue
};

enum class Takes {
  nothing,        // --quiet
  value,          // --duration SECONDS, --duration=SECONDS
  optionalValue,  // --simulate, --simulate=FILE
};

// What bash offers for an option's value.
enum class Completion { none, anyFile, folder, jsonFile, csvFile, pdfFile };

// One option of either program, once: its spelling, its value, its help line and how its value
// completes. Both parsers take the spelling and the value from here; both help texts, the bash
// completion and the man pages' check are made from it.
struct OptionInfo {
  std::string_view name;       // "--duration"
  std::string_view shortName;  // "-o", or ""
  Takes takes;
  std::string_view valueName;  // "SECONDS"; "" when it takes nothing
  Completion completion;
  unsigned takenBy;            // Program bits
  std::string_view help;       // one paragraph, wrapped where it is printed
};

std::span<const OptionInfo> optionTable();

// The option `name` ("--duration" or "-o") of `program`, or none.
const OptionInfo* findOption(Program program, std::string_view name);

// The "Options:" block of `program`'s help: each option with its help line, in table order.
std::string optionsBlock(Program program);

// The bash completion of both programs, as installed in bash-completion's folder.
std::string bashCompletion();

}  // namespace veltrow::cli
