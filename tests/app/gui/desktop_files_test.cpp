// The files an installation brings besides the programs: man pages that match the help texts,
// the bash completion and the udev rule.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/cli/cli.h"
#include "app/gui/gui_options.h"

namespace veltrow::gui {
namespace {

const std::filesystem::path kDesktop = std::filesystem::path(VELTROW_RESOURCES) / "desktop";

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A man page as it reads: roff's escaped hyphens and font changes taken out.
std::string manText(const std::string& page) {
  std::string text = fileText(kDesktop / "man" / page);
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  return text;
}

// Every long option ("--sessions-dir") a help text names.
std::set<std::string> options(std::string_view help) {
  std::set<std::string> found;
  const std::string text(help);
  const std::regex option(R"(--[a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    found.insert(it->str());
  }
  return found;
}

TEST(ManPages, NameEveryOptionOfTheHelpAndEveryExitStatus) {
  const std::string cli = manText("veltrow-cli.1");
  for (std::string_view help :
       {cli::usageText(), cli::monitorHelp(), cli::summarizeHelp(), cli::reportHelp()}) {
    for (const std::string& option : options(help)) {
      EXPECT_NE(cli.find(option), std::string::npos) << "veltrow-cli.1 lacks " << option;
    }
  }
  for (const char* command : {"monitor", "summarize", "report"}) {
    EXPECT_NE(cli.find(std::string(".SS ") + command), std::string::npos) << command;
  }
  const std::string gui = manText("veltrow.1");
  const auto guiOptions = options(guiUsage());
  EXPECT_EQ(guiOptions, (std::set<std::string>{"--help", "--no-notify", "--screenshot", "--simulate", "--start"}));
  for (const std::string& option : guiOptions) {
    EXPECT_NE(gui.find(option), std::string::npos) << "veltrow.1 lacks " << option;
  }
  for (const std::string* page : {&cli, &gui}) {
    const auto section = page->find(".SH EXIT STATUS");
    ASSERT_NE(section, std::string::npos);
    for (const char* status : {"\n.B 0\n", "\n.B 1\n", "\n.B 2\n"}) {
      EXPECT_NE(page->find(status, section), std::string::npos) << status;
    }
  }
}

// What bash offers after `words` (the last one is being typed).
std::string completions(const std::string& words) {
  const std::string command = "bash -c 'source \"" + (kDesktop / "veltrow-cli.bash").string() +
                              "\"; COMP_WORDS=(" + words +
                              "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _veltrow_cli; "
                              "for w in \"${COMPREPLY[@]}\"; do printf \"%s \" \"$w\"; done'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return "(no bash)";
  std::string out;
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
      {"veltrow-cli \"\"", "monitor summarize report --help "},
      {"veltrow-cli su", "summarize "},
      {"veltrow-cli monitor --v", "--virtual-time "},
      {"veltrow-cli monitor --q", "--quiet "},
      {"veltrow-cli monitor --duration \"\"", ""},
      {"veltrow-cli summarize --", "--json --help "},
      {"veltrow-cli report --j", "--json "},
  };
  for (const Case& c : cases) EXPECT_EQ(completions(c.words), c.offered) << c.words;
}

TEST(UdevRule, GivesTheSeatOnlyBluetoothEventNodesWithKeys) {
  const auto rule = kDesktop / "70-veltrow-keypads.rules";
  ASSERT_TRUE(std::filesystem::exists(rule));
  // Before 73-seat-late.rules, which turns the tag into the seat user's access.
  EXPECT_LT(std::stoi(rule.filename().string().substr(0, 2)), 73);
  std::istringstream lines(fileText(rule));
  int rules = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.starts_with("#")) continue;
    ++rules;
    for (const char* match :
         {"SUBSYSTEM==\"input\"", "KERNEL==\"event*\"", "ATTRS{id/bustype}==\"0005\"",
          "ENV{ID_INPUT_KEY}==\"1\"", "TAG+=\"uaccess\""}) {
      EXPECT_NE(line.find(match), std::string::npos) << match << " missing in: " << line;
    }
    EXPECT_EQ(line.find("MODE"), std::string::npos) << line;
    EXPECT_EQ(line.find("GROUP"), std::string::npos) << line;
  }
  EXPECT_EQ(rules, 1);
}

}  // namespace
}  // namespace veltrow::gui
