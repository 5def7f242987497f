// The files an installation brings besides the programs: man pages that match the help texts,
// the bash completion and the udev rule.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/cli/cli.h"
#include "app/cli/session_report_command.h"
#include "app/gui/gui_options.h"

namespace veltrow::gui {
namespace {

// Apart from the temporary completion folder, each file the tests read lies under this folder.
const std::filesystem::path kDesktop = std::filesystem::path(VELTROW_RESOURCES) / "desktop";

// A file that cannot be opened gives an empty text instead of an error, so a missing page shows up
// as failed searches in the callers.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A man page as it reads: roff's escaped hyphens and font changes taken out.
std::string manText(const std::string& page) {
  std::string text = fileText(kDesktop / "man" / page);
  // Without these two replacements a search for "--json" would miss the page's "\fB\-\-json\fR".
  // Macros such as ".SS" and ".B" stay in the text, since section() and the exit status check
  // search for them.
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  return text;
}

// Every long option ("--sessions-dir") a help text names.
std::set<std::string> options(std::string_view help) {
  std::set<std::string> found;
  const std::string text(help);
  // The name ends at the first character that is neither a lower-case letter nor a hyphen, so
  // "--simulate[=FILE]" gives "--simulate". The set drops repeats.
  const std::regex option(R"(--[a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    found.insert(it->str());
  }
  return found;
}

// Every short option ("-o") a help text names.
std::set<std::string> shortOptions(std::string_view help) {
  std::set<std::string> found;
  const std::string text(help);
  // Group 1 leaves out the characters around the option: "  -h, --help" gives "-h". The second
  // hyphen of "--help" cannot start a match, because whitespace or the start of the text must come
  // before it.
  const std::regex option(R"((?:^|\s)(-[a-z])[,\s])");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    found.insert((*it)[1].str());
  }
  return found;
}

// Whether `text` names the short option: "-o", not the "-o" inside "--output".
bool namesShort(const std::string& text, const std::string& option) {
  // A quote counts as a boundary because roff arguments may be quoted, as in .BR \-o ", ". The
  // option goes into the pattern unescaped, which works for a hyphen and a letter.
  return std::regex_search(text, std::regex("(^|[\\s\"])" + option + "[\\s\"]"));
}

// The commands the usage text lists ("  monitor     Run one ...").
std::vector<std::string> commands(std::string_view usage) {
  std::vector<std::string> found;
  const std::string text(usage);
  // Exactly two spaces and then a letter mark a command. Option lines start with a hyphen and
  // continuation lines are indented further, so neither matches. The order of the text is kept,
  // and the man page test compares it.
  const std::regex line(R"(\n  ([a-z][a-z-]*) )");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
       it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[1].str());
  }
  return found;
}

// Each command's help, by name.
const std::map<std::string, std::string_view>& commandHelps() {
  // Built once, on the first call. The values are views, so the texts behind them must outlive the
  // map.
  static const std::map<std::string, std::string_view> helps = {
      {"monitor", cli::monitorHelp()},
      {"summarize", cli::summarizeHelp()},
      {"report", cli::reportHelp()},
      {"session-report", cli::sessionReportHelp()},
      {"venue", cli::venueHelp()},
  };
  return helps;
}

// A command's section of the man page: from its ".SS" to the next heading.
std::string section(const std::string& page, const std::string& command) {
  // The newline makes the heading match whole: a command is not found in a heading that merely
  // begins with its name.
  const auto start = page.find(".SS " + command + "\n");
  if (start == std::string::npos) return {};
  // npos is the largest value, so min() picks whichever heading exists. For the last section both
  // are npos, and substr() then stops at the end of the page.
  const auto end = std::min(page.find("\n.SS ", start + 1), page.find("\n.SH ", start + 1));
  return page.substr(start, end - start);
}

// The comparison goes from the help to the page, so an option added to a help text fails here
// until the man page names it.
TEST(ManPages, NameEveryOptionOfTheHelpAndEveryExitStatus) {
  const std::string cli = manText("veltrow-cli.1");
  for (const std::string& option : options(cli::usageText())) {
    EXPECT_NE(cli.find(option), std::string::npos) << "veltrow-cli.1 lacks " << option;
  }
  const std::vector<std::string> listed = commands(cli::usageText());
  // The order counts too. A new command needs its place in this list, an entry in commandHelps()
  // and a section in the page.
  EXPECT_EQ(listed, (std::vector<std::string>{"monitor", "summarize", "report", "session-report",
                                              "venue"}));
  for (const std::string& command : listed) {
    // Stops the test here, because at() below would throw for a name the map does not hold.
    ASSERT_TRUE(commandHelps().contains(command)) << "no help for " << command;
    // In the command's own section: the broker options of monitor say nothing for venue.
    const std::string text = section(cli, command);
    EXPECT_FALSE(text.empty()) << "veltrow-cli.1 has no section " << command;
    for (const std::string& option : options(commandHelps().at(command))) {
      EXPECT_NE(text.find(option), std::string::npos)
          << "veltrow-cli.1 lacks " << option << " under " << command;
    }
    for (const std::string& option : shortOptions(commandHelps().at(command))) {
      EXPECT_TRUE(namesShort(text, option))
          << "veltrow-cli.1 lacks " << option << " under " << command;
    }
  }
  const std::string gui = manText("veltrow.1");
  const auto guiOptions = options(guiUsage());
  // A set ignores order and repeats, so options may move within the usage text, but one added or
  // dropped must be changed here as well.
  EXPECT_EQ(guiOptions, (std::set<std::string>{"--help", "--mqtt", "--mqtt-ca", "--mqtt-cert",
                                               "--mqtt-key", "--mqtt-password-file", "--no-mqtt",
                                               "--no-notify", "--panel", "--screenshot",
                                               "--simulate", "--start"}));
  for (const std::string& option : guiOptions) {
    EXPECT_NE(gui.find(option), std::string::npos) << "veltrow.1 lacks " << option;
  }
  for (const std::string* page : {&cli, &gui}) {
    const auto exitStatus = page->find(".SH EXIT STATUS");
    ASSERT_NE(exitStatus, std::string::npos);
    // Each status must stand alone in bold on its own line, after the heading; the same line
    // earlier in the page does not count.
    for (const char* status : {"\n.B 0\n", "\n.B 1\n", "\n.B 2\n"}) {
      EXPECT_NE(page->find(status, exitStatus), std::string::npos) << status;
    }
  }
}

// What bash offers after `words` (the last one is being typed), each followed by `separator`.
std::string completions(const std::string& words, const std::string& separator = " ") {
  // popen() hands this to sh, which passes the single-quoted script to bash, so neither the path
  // nor `words` may hold a single quote. The script fills the variables bash sets for a completion
  // and calls the function itself: "veltrow-cli su" makes two words, COMP_CWORD becomes 1, and
  // "su" is the word completed.
  const std::string command = "bash -c 'source \"" + (kDesktop / "veltrow-cli.bash").string() +
                              "\"; COMP_WORDS=(" + words +
                              "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _veltrow_cli; "
                              "for w in \"${COMPREPLY[@]}\"; do printf \"%s" + separator +
                              "\" \"$w\"; done'";
  // The deleter closes the pipe on each way out. If it cannot be opened, the text returned below
  // equals none of the expected offers.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return "(no bash)";
  std::string out;
  // Longer output arrives in pieces of at most 255 characters, which the loop joins.
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  return out;
}

TEST(BashCompletion, OffersCommandsThenEachCommandsOptions) {
  struct Case {
    std::string words;
    std::string offered;
  };
  const Case cases[] = {
      {"veltrow-cli \"\"", "monitor summarize report session-report venue --help "},
      {"veltrow-cli se", "session-report "},
      {"veltrow-cli su", "summarize "},
      {"veltrow-cli monitor --v", "--virtual-time "},
      {"veltrow-cli monitor --q", "--quiet "},
      {"veltrow-cli monitor --duration \"\"", ""},
      {"veltrow-cli summarize --", "--json --help "},
      {"veltrow-cli report --j", "--json "},
      {"veltrow-cli monitor --mqtt-p", "--mqtt-password-file "},
      {"veltrow-cli monitor --mqtt \"\"", ""},
      {"veltrow-cli monitor --panel \"\"", ""},
      {"veltrow-cli session-report -", "-o --output --help "},
      {"veltrow-cli venue --d", "--duration "},
      {"veltrow-cli venue --duration \"\"", ""},
  };
  // The whole output is compared, with its order and the space after each word: "se" must give
  // exactly "session-report ".
  for (const Case& c : cases) EXPECT_EQ(completions(c.words), c.offered) << c.words;
}

TEST(BashCompletion, OffersEveryOptionOfEachCommandsHelp) {
  for (const std::string& command : commands(cli::usageText())) {
    ASSERT_TRUE(commandHelps().contains(command)) << "no help for " << command;
    // The space in front lets the first offer be found like the rest, between two spaces. That way
    // "--mqtt" is not taken as offered when only "--mqtt-ca" is.
    const std::string offered = " " + completions("veltrow-cli " + command + " --");
    for (const std::string& option : options(commandHelps().at(command))) {
      EXPECT_NE(offered.find(" " + option + " "), std::string::npos)
          << command << " " << option << " not offered in:" << offered;
    }
  }
}

TEST(BashCompletion, OffersTheFilesEachOptionTakes) {
  // A fresh folder of its own, so that two runs never meet.
  std::string pattern =
      (std::filesystem::path(testing::TempDir()) / "veltrow-completion-XXXXXX").string();
  // mkdtemp() overwrites the X's in place, so `pattern` holds the real folder name only after this
  // call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  std::filesystem::create_directories(folder / "sub");
  // A session file's name has spaces; each name stays one word.
  for (const char* name : {"day.pdf", "keypads 1.csv", "notes.txt"}) {
    std::ofstream(folder / name) << "x";
  }
  const std::string dir = folder.string() + "/";
  struct Case {
    std::string words;
    std::set<std::string> offered;  // in the folder
  };
  // The same folder is offered differently by what is being completed: CSV files as input, PDF
  // files after -o, any file for the broker's files and no file for --sessions-dir. The subfolder
  // is expected each time.
  const Case cases[] = {
      {"summarize", {"keypads 1.csv", "sub"}},
      {"session-report", {"keypads 1.csv", "sub"}},
      {"session-report x.csv -o", {"day.pdf", "sub"}},
      {"session-report x.csv --output", {"day.pdf", "sub"}},
      {"monitor --mqtt-ca", {"day.pdf", "keypads 1.csv", "notes.txt", "sub"}},
      {"venue --mqtt-password-file", {"day.pdf", "keypads 1.csv", "notes.txt", "sub"}},
      {"monitor --sessions-dir", {"sub"}},
  };
  for (const Case& c : cases) {
    // bash lists a folder's names in the order the folder holds them.
    std::set<std::string> offered;
    // The separator is a newline here, since a space would split "keypads 1.csv" in two.
    std::istringstream names(completions("veltrow-cli " + c.words + " \"" + dir + "\"", "\n"));
    for (std::string name; std::getline(names, name);) {
      // The folder's path is cut off, leaving "sub" for the subfolder. A name from elsewhere keeps
      // a mark, so the comparison fails and shows it.
      offered.insert(name.starts_with(dir) ? name.substr(dir.size()) : "outside: " + name);
    }
    EXPECT_EQ(offered, c.offered) << c.words;
  }
  // Failed EXPECTs do not end the test, so the folder is removed after a mismatch too.
  std::filesystem::remove_all(folder);
}

TEST(UdevRule, GivesTheSeatOnlyBluetoothEventNodesWithKeys) {
  const auto rule = kDesktop / "70-veltrow-keypads.rules";
  ASSERT_TRUE(std::filesystem::exists(rule));
  // Before 73-seat-late.rules, which turns the tag into the seat user's access.
  EXPECT_LT(std::stoi(rule.filename().string().substr(0, 2)), 73);
  std::istringstream lines(fileText(rule));
  int rules = 0;
  for (std::string line; std::getline(lines, line);) {
    // Each remaining line counts as one rule, so the rule must stay on a single line: a
    // continuation line would be checked and counted as a second rule.
    if (line.empty() || line.starts_with("#")) continue;
    ++rules;
    // udev applies a line only when all its matches hold, so losing one of them would give the tag
    // to more devices.
    for (const char* match :
         {"SUBSYSTEM==\"input\"", "KERNEL==\"event*\"", "ATTRS{id/bustype}==\"0005\"",
          "ENV{ID_INPUT_KEY}==\"1\"", "TAG+=\"uaccess\""}) {
      EXPECT_NE(line.find(match), std::string::npos) << match << " missing in: " << line;
    }
    // A mode or group would open the device to others than the seat's user; access must come from
    // the tag alone.
    EXPECT_EQ(line.find("MODE"), std::string::npos) << line;
    EXPECT_EQ(line.find("GROUP"), std::string::npos) << line;
  }
  // Also fails for a file without rules, where the loop above checks nothing.
  EXPECT_EQ(rules, 1);
}

}  // namespace
}  // namespace veltrow::gui
