/*
 * Keeps the options of both programs in one constexpr table and derives everything else from it.
 * findOption, optionsBlock and optionWords each walk the table and skip the entries whose takenBy
 * lacks the program's bit, so an option added there reaches lookup, help and completion together.
 * The bash script is a fixed head of helper functions followed by functions generated from the
 * table and the list of commands; the words kindWord returns are the link between the two halves.
 */
#include "app/cli/option_table.h"

#include <array>
#include <vector>

#include "model/words.h"

namespace veltrow::cli {
namespace {

// The programs that take the options for the broker's address, certificates and password. The
// window and the monitor also take --panel, and --no-mqtt belongs to the window alone, so those
// carry masks of their own.
constexpr unsigned kBroker = kMonitor | kVenue | kWindow;
// The commands of veltrow-cli only: the window and veltrow-cli before a command are not in it,
// which is why --help adds kWindow and kCli. A new command needs its bit here to get --help.
constexpr unsigned kEveryCommand = kMonitor | kSummarize | kReport | kSessionReport | kVenue;

// In the order the help texts list them.
constexpr OptionInfo kOptions[] = {
    {"--simulate", "", Takes::optionalValue, "FILE", Completion::jsonFile, kMonitor | kWindow,
     QT_TRANSLATE_NOOP("Words", "Watch a simulated radio world instead of this computer’s radios: the built-in "
     "scenario, or the one in FILE. Simulated runs keep assignments of their own and write to "
     "“Veltrow/Simulated sessions”.")},
    {"--virtual-time", "", Takes::nothing, "", Completion::none, kMonitor,
     QT_TRANSLATE_NOOP("Words", "Run the simulated session on a virtual clock, as fast as the machine can (needs "
     "--simulate and --duration).")},
    {"--start", "", Takes::nothing, "", Completion::none, kWindow,
     QT_TRANSLATE_NOOP("Words", "Start monitoring as soon as the window opens, as “Start monitoring” does.")},
    {"--json", "", Takes::nothing, "", Completion::none, kSummarize | kReport | kVenue,
     QT_TRANSLATE_NOOP("Words", "Print JSON instead of text, as told above.")},
    {"--output", "-o", Takes::value, "OUT.pdf", Completion::pdfFile, kSessionReport,
     QT_TRANSLATE_NOOP("Words", "Write the report to OUT.pdf (default: FILE with “.pdf” in place of “.csv”). "
     "An existing OUT.pdf is replaced only once the new report is complete and on disk; a "
     "device, FIFO or folder of that name is refused.")},
    {"--duration", "", Takes::value, "SECONDS", Completion::none, kMonitor | kVenue,
     QT_TRANSLATE_NOOP("Words", "Stop after this many seconds.")},
    {"--sessions-dir", "", Takes::value, "DIR", Completion::folder, kMonitor,
     QT_TRANSLATE_NOOP("Words", "Write the session CSV into DIR.")},
    {"--assign", "", Takes::value, "N=ADDRESS[,BEACON]", Completion::none, kMonitor,
     QT_TRANSLATE_NOOP("Words", "Give slot N (1 to 6) the keypad ADDRESS and, optionally, the advertising signal BEACON "
     "before the start; saved like any assignment. “N=” clears slot N. May be "
     "repeated.")},
    {"--quiet", "", Takes::nothing, "", Completion::none, kMonitor,
     QT_TRANSLATE_NOOP("Words", "Show no live view and ring no bell on a drop.")},
    {"--no-notify", "", Takes::nothing, "", Completion::none, kMonitor | kWindow,
     QT_TRANSLATE_NOOP("Words", "Send no desktop notifications this run, whatever the alert settings say.")},
    {"--weak-signal", "", Takes::value, "DBM", Completion::none, kMonitor,
     QT_TRANSLATE_NOOP("Words", "Warn of a weak signal at or below DBM (-127 to 0; default -85) for three samples in a "
     "row; again once it reached DBM + 5.")},
    {"--signal-fall", "", Takes::value, "DB", Completion::none, kMonitor | kWindow,
     QT_TRANSLATE_NOOP("Words", "Warn of a falling signal when a keypad’s reading falls by DB (1 to 100; default 12) "
     "or more within ten samples; in the window for this run, whatever the alert settings say.")},
    {"--incident-log", "", Takes::value, "FILE", Completion::anyFile, kMonitor | kWindow,
     QT_TRANSLATE_NOOP("Words", "Append every incident to FILE as one line of JSON: id, time, kind, detail, position, "
     "slot and level.")},
    {"--record", "", Takes::value, "FILE", Completion::csvFile, kVenue,
     QT_TRANSLATE_NOOP("Words", "Write every incident with its panel, and the panels’ keypads, to FILE, a new CSV that "
     "session-report reads.")},
    {"--max-panels", "", Takes::value, "N", Completion::none, kVenue,
     QT_TRANSLATE_NOOP("Words", "Show at most N panels (default 200).")},
    {"--max-message-bytes", "", Takes::value, "N", Completion::none, kVenue,
     QT_TRANSLATE_NOOP("Words", "Drop messages larger than N bytes (default 65536).")},
    {"--screenshot", "", Takes::value, "DIR", Completion::folder, kWindow,
     QT_TRANSLATE_NOOP("Words", "Run the scenario in virtual time with monitoring started and, after a simulated minute, "
     "write one PNG per page and sheet into DIR, then exit (needs --simulate).")},
    {"--mqtt", "", Takes::value, "URL", Completion::none, kBroker,
     QT_TRANSLATE_NOOP("Words", "The MQTT broker: mqtt://host[:port] or mqtts://[user@]host[:port].")},
    {"--panel", "", Takes::value, "NAME", Completion::none, kMonitor | kWindow,
     QT_TRANSLATE_NOOP("Words", "The panel’s name in the venue (default: the host name).")},
    {"--mqtt-ca", "", Takes::value, "FILE", Completion::anyFile, kBroker,
     QT_TRANSLATE_NOOP("Words", "The CA certificate that signed the broker’s (mqtts).")},
    {"--mqtt-cert", "", Takes::value, "FILE", Completion::anyFile, kBroker,
     QT_TRANSLATE_NOOP("Words", "A client certificate (mqtts); give its key with --mqtt-key.")},
    {"--mqtt-key", "", Takes::value, "FILE", Completion::anyFile, kBroker,
     QT_TRANSLATE_NOOP("Words", "The key of the client certificate (mqtts).")},
    {"--mqtt-password-file", "", Takes::value, "FILE", Completion::anyFile, kBroker,
     QT_TRANSLATE_NOOP("Words", "The password of the URL’s user, on the file’s first line; else it is taken from "
     "VELTROW_MQTT_PASSWORD.")},
    {"--no-mqtt", "", Takes::nothing, "", Completion::none, kWindow,
     QT_TRANSLATE_NOOP("Words", "Forget the kept broker settings and publish nothing.")},
    {"--version", "", Takes::nothing, "", Completion::none, kWindow | kCli, QT_TRANSLATE_NOOP("Words", "Show the release.")},
    {"--help", "-h", Takes::nothing, "", Completion::none, kWindow | kCli | kEveryCommand,
     QT_TRANSLATE_NOOP("Words", "Show this help.")},
};

// Where the help lines start, and how wide the text may run.
constexpr std::size_t kHelpColumn = 24;
// Counts the indent too, so help text has 92 - 24 = 68 columns of its own.
constexpr std::size_t kWidth = 92;

// The left column of the help, indented by two: "  -o, --output OUT.pdf" for a needed value, "
// --simulate[=FILE]" for an optional one, where the brackets show that the value must be joined
// with "=".
std::string spelled(const OptionInfo& option) {
  std::string text = "  ";
  if (!option.shortName.empty()) text += std::string(option.shortName) + ", ";
  text += option.name;
  if (option.takes == Takes::value) text += " " + std::string(option.valueName);
  if (option.takes == Takes::optionalValue) text += "[=" + std::string(option.valueName) + "]";
  return text;
}

// `text` in lines of at most kWidth, each after `indent` spaces; the first line goes after
// `first`, which is no longer than the indent.
std::string wrapped(std::string_view text, std::string first, std::size_t indent) {
  std::string out;
  std::string line = std::move(first);
  // Pads `first` with spaces up to the indent. A longer one would be cut off here, so callers have
  // to keep to the limit.
  line.resize(indent, ' ');
  // True while the line holds no word of the text yet, which its length cannot tell because of the
  // padding. It keeps a space from being put before the first word, and lets a word too long for
  // any line stand on one of its own instead of leaving an empty line before it.
  bool empty = true;
  while (!text.empty()) {
    // Without a space left, the word is the whole rest and the loop ends after it. Two spaces in a
    // row make an empty word between them, so both are kept unless the line breaks there.
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // Code points, not bytes: the curly quotes are three bytes wide and one column.
    std::size_t columns = 0;
    for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    std::size_t wordColumns = 0;
    for (const char c : word) wordColumns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // The 1 is the space before the word: a line of 85 columns still takes a word of 6, which
    // makes 92, but a word of 7 starts the next line.
    if (!empty && columns + 1 + wordColumns > kWidth) {
      out += line + "\n";
      line.assign(indent, ' ');
      empty = true;
    }
    if (!empty) line += ' ';
    line += word;
    empty = false;
  }
  // The loop writes a line only when the next word does not fit, so the last one is still pending
  // here. An empty text gives just the padded `first`.
  return out + line + "\n";
}

// Ties the word typed for a command to its bit in the option table and to what its arguments other
// than options complete to.
struct CommandCompletion {
  std::string_view name;
  Program program;
  Completion files;  // what its file arguments complete to
};
// Each entry becomes a case of the script's _veltrow_cli and one of the words offered before a
// command is typed. A command without an entry would fall to the catch-all case and be offered the
// command names again.
constexpr CommandCompletion kCommandCompletions[] = {
    {"monitor", kMonitor, Completion::none},
    {"summarize", kSummarize, Completion::csvFile},
    {"report", kReport, Completion::jsonFile},
    {"session-report", kSessionReport, Completion::csvFile},
    {"venue", kVenue, Completion::none},
};

// These words are the case labels of _veltrow_value in the script's head, so a change has to be
// made in both places. "none" has no label there and falls to the last case, which offers nothing.
// The return after the switch covers a value outside the enumeration.
std::string_view kindWord(Completion completion) {
  switch (completion) {
    case Completion::none: return "none";
    case Completion::anyFile: return "file";
    case Completion::folder: return "folder";
    case Completion::jsonFile: return "json";
    case Completion::csvFile: return "csv";
    case Completion::pdfFile: return "pdf";
  }
  return "none";
}

// The words bash offers for `program`'s options.
std::string optionWords(Program program) {
  // For session-report this gives "-o --output -h --help". An option with an optional value
  // appears twice, as "--simulate" and "--simulate=", because both are complete spellings. The
  // result goes between double quotes in the script and is split at its spaces there.
  std::string words;
  for (const OptionInfo& option : kOptions) {
    if ((option.takenBy & program) == 0) continue;
    if (!words.empty()) words += ' ';
    if (!option.shortName.empty()) words += std::string(option.shortName) + " ";
    words += option.name;
    if (option.takes == Takes::optionalValue) words += " " + std::string(option.name) + "=";
  }
  return words;
}

// The part of the script that does not depend on the table, written out as it stands. Its
// functions read words, cword and cur from the function that called them, as bash's local
// variables are visible to callees, so each entry function must declare them and run
// _veltrow_words first. They also call _veltrow_value_kind and _veltrow_next_value, which
// bashCompletion appends later; bash looks a function up when it is called, so the order in the
// script does not matter.
constexpr std::string_view kCompletionHead = R"bash(# bash completion for veltrow-cli and veltrow, made from their option table.

# Files named like the pattern $1 and the folders on the way to them, or any file without $1.
# One name a line: session files have spaces in their names.
_veltrow_files() {
  local IFS=$'\n'
  if [ -n "$1" ]; then
    COMPREPLY=($(compgen -f -X "!$1" -- "$cur") $(compgen -d -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

# What a value of the kind $1 completes to.
_veltrow_value() {
  local IFS=$'\n'
  case $1 in
    file) _veltrow_files ;;
    folder) COMPREPLY=($(compgen -d -- "$cur")) ;;
    json) _veltrow_files '*.json' ;;
    csv) _veltrow_files '*.csv' ;;
    pdf) _veltrow_files '*.pdf' ;;
    *) COMPREPLY=() ;;
  esac
}

# The words of the line, with what bash split at the "=" of COMP_WORDBREAKS joined again
# ("--simulate" "=" "day.json" is "--simulate=day.json"): sets words, cword and cur.
_veltrow_words() {
  words=() cword=0
  local i w
  for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
    w=${COMP_WORDS[i]}
    if ((${#words[@]} > 0)) && { [[ $w == = && ${words[-1]} == --* && ${words[-1]} != *=* ]] ||
                                 [[ ${COMP_WORDS[i-1]} == = && ${words[-1]} == --*= ]]; }; then
      words[-1]+=$w
    else
      words+=("$w")
    fi
    ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))
  done
  cur=${words[cword]}
}

# Completes one program's or command's words: $1 its option words, $2 what its other
# arguments complete to.
_veltrow_complete() {
  local kind name
  if [[ $cur == --*=* ]]; then
    name=${cur%%=*}
    cur=${cur#*=}
    _veltrow_value "$(_veltrow_value_kind "$name")"
    # Where "=" splits no words, each answer replaces the whole "--name=value".
    [[ $COMP_WORDBREAKS == *=* ]] || COMPREPLY=("${COMPREPLY[@]/#/$name=}")
    return
  fi
  kind=$(_veltrow_next_value "${words[cword-1]}")
  if [ -n "$kind" ]; then
    _veltrow_value "$kind"
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$1" -- "$cur"))
    if [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]]; then
      compopt -o nospace 2>/dev/null
    fi
    return
  fi
  _veltrow_value "$2"
}
)bash";

}  // namespace

// The table has static storage, so the span and the pointers findOption returns stay valid for the
// whole run.
std::span<const OptionInfo> optionTable() { return kOptions; }

// Compares the whole name, so "--duration=5" has to be split at the "=" before the call. An option
// that exists but belongs to another program is not found either: "--quiet" gives nullptr for
// kReport.
const OptionInfo* findOption(Program program, std::string_view name) {
  for (const OptionInfo& option : kOptions) {
    if ((option.takenBy & program) == 0) continue;
    // Without the check for an empty shortName, an empty `name` would match the first option that
    // has no short form.
    if (option.name == name || (!option.shortName.empty() && option.shortName == name)) {
      return &option;
    }
  }
  return nullptr;
}

std::string optionsBlock(Program program) {
  std::string block = Words::tr("Options:") + "\n";
  for (const OptionInfo& option : kOptions) {
    if ((option.takenBy & program) == 0) continue;
    const std::string name = spelled(option);
    // The help text starts beside the name only if two spaces fit between them. "  --duration
    // SECONDS" is 20 long and shares its line; "  --max-message-bytes N" is 23 and gets a line to
    // itself. This also keeps the name within the indent, as wrapped needs. Bytes serve as columns
    // here because the names are plain ASCII.
    if (name.size() + 2 > kHelpColumn) {
      block += name + "\n" + wrapped(Words::tr(option.help), "", kHelpColumn);
    } else {
      block += wrapped(Words::tr(option.help), name, kHelpColumn);
    }
  }
  return block;
}

// Appends to the head, in turn, the two lookups of value kinds, one entry function for each
// program and the lines that register them.
std::string bashCompletion() {
  std::string script(kCompletionHead);
  // The kind of an option's value, by the option's name: for "--name=value" and after an
  // option that needs one.
  script += "\n# The kind of the value option $1 takes after \"=\".\n_veltrow_value_kind() {\n  case $1 in\n";
  // Options with an optional value belong here too, as "=" is how they take it. Short names do
  // not: _veltrow_complete looks for "=" only in words that start with "--".
  for (const OptionInfo& option : kOptions) {
    if (option.takes == Takes::nothing) continue;
    script += "    " + std::string(option.name) + ") echo " + std::string(kindWord(option.completion)) + " ;;\n";
  }
  script += "  esac\n}\n\n# The kind of the next word after option $1, which needs a value; nothing otherwise.\n_veltrow_next_value() {\n  case $1 in\n";
  // Only options that need a value: the word after a bare "--simulate" is a new argument, not its
  // FILE. Short names count here, so --output gives "--output|-o) echo pdf ;;".
  for (const OptionInfo& option : kOptions) {
    if (option.takes != Takes::value) continue;
    script += "    " + std::string(option.name);
    if (!option.shortName.empty()) script += "|" + std::string(option.shortName);
    script += ") echo " + std::string(kindWord(option.completion)) + " ;;\n";
  }
  // The command is the first word after the program's name, and before the one being completed,
  // that does not start with "-". It stays empty while the command itself is being typed.
  script += "  esac\n}\n\n_veltrow_cli() {\n  local words cword cur command i\n  COMPREPLY=()\n"
            "  _veltrow_words\n  command=\"\"\n"
            "  for ((i = 1; i < cword; i++)); do\n"
            "    case ${words[i]} in\n      -*) ;;\n      *) command=${words[i]}; break ;;\n    esac\n  done\n"
            "  case $command in\n";
  std::string commands;
  // Builds two things in one pass: the case of each command, such as summarize) _veltrow_complete
  // "--json -h --help" csv ;; and the list of names for the catch-all case below.
  for (const CommandCompletion& command : kCommandCompletions) {
    commands += std::string(command.name) + " ";
    script += "    " + std::string(command.name) + ") _veltrow_complete \"" +
              optionWords(command.program) + "\" " + std::string(kindWord(command.files)) + " ;;\n";
  }
  // Offers the command names and the options allowed before a command. The space after the last
  // name separates it from the first option.
  script += "    *) COMPREPLY=($(compgen -W \"" + commands + optionWords(kCli) +
            "\" -- \"$cur\")) ;;\n  esac\n}\n\n";
  // The window has no commands, so its options are completed directly and other words get no
  // answer.
  script += "_veltrow_window() {\n  local words cword cur\n  COMPREPLY=()\n  _veltrow_words\n"
            "  _veltrow_complete \"" + optionWords(kWindow) + "\" none\n}\n\n";
  // With "-o filenames" bash treats the answers as file names: it escapes the spaces in them and
  // puts a slash after a folder.
  script += "complete -o filenames -F _veltrow_cli veltrow-cli\n"
            "complete -o filenames -F _veltrow_window veltrow\n";
  return script;
}

}  // namespace veltrow::cli
