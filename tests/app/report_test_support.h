#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

namespace veltrow::cli {

// What a program printed on standard output, and how it ended.
struct ProgramRun {
  int status = -1;
  std::string out;
};

// Runs a shell command line made only of the test's own paths (quoted by `quoted`).
inline ProgramRun runProgram(const std::string& command) {
  ProgramRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  run.status = ::pclose(pipe);
  return run;
}

inline std::string quoted(const std::filesystem::path& path) {
  std::string out = "'";
  for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The text of a PDF as poppler reads it, in the order it is drawn.
inline std::string pdfText(const std::filesystem::path& pdf) {
  const ProgramRun run = runProgram("pdftotext -raw " + quoted(pdf) + " -");
  EXPECT_EQ(run.status, 0);
  return run.out;
}

inline std::size_t countMatches(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return static_cast<std::size_t>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// Page `page` of a PDF rendered by poppler at `dpi`.
inline QImage pdfPage(const std::filesystem::path& pdf, int page, int dpi,
                      const std::filesystem::path& folder) {
  const auto prefix = folder / "page";
  const std::string n = std::to_string(page);
  const ProgramRun run =
      runProgram("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + n + " -l " + n +
                 " " + quoted(pdf) + " " + quoted(prefix));
  EXPECT_EQ(run.status, 0);
  return QImage(QString::fromStdString(prefix.string() + ".png"));
}

// Pixels in `area` within `tolerance` of `rgb` on every channel.
inline int pixelsNear(const QImage& image, QRect area, QRgb rgb, int tolerance = 40) {
  int count = 0;
  area = area.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(rgb)) <= tolerance &&
          std::abs(qGreen(p) - qGreen(rgb)) <= tolerance &&
          std::abs(qBlue(p) - qBlue(rgb)) <= tolerance) {
        ++count;
      }
    }
  }
  return count;
}

inline std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A fresh folder under /tmp, removed with the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "veltrow-report-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace veltrow::cli
