#include "report/pdf_report.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSysInfo>
#include <QHashSeed>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>

#include "platform/qt/app_folders.h"
#include "report/report_reader.h"
#include "sessionlog/file_reading.h"
#include "ui/logic/semantic_color.h"

namespace veltrow::report {
namespace {

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Colours on white paper: the window's accents, dark text and a grey for the rest. A colour
// with an opacity is mixed with the white of the paper beforehand: the PDF writer strokes an
// opaque solid pen natively and any other one as filled outlines, many times larger.
QColor paperColor(SemanticColor color, double opacity = 1.0) {
  QColor out;
  if (const auto rgb = accentRgb(color)) {
    out = QColor::fromRgb(*rgb);
  } else {
    out = color == SemanticColor::primary ? QColor(0x1C, 0x1C, 0x1E) : QColor(0x6E, 0x6E, 0x73);
  }
  const auto mix = [opacity](int channel) {
    return static_cast<int>(std::lround(channel * opacity + 255 * (1 - opacity)));
  };
  return QColor(mix(out.red()), mix(out.green()), mix(out.blue()));
}

// One font per role. Fonts hold no painter, so a report on a worker thread builds its own.
class Fonts {
 public:
  explicit Fonts(QPaintDevice* device) : device_(device) {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      const auto role = static_cast<FontRole>(i);
      const bool mono = role == FontRole::mono;
      QFont font;
      // Symbols and emoji DejaVu lacks come from Symbola, embedded like the rest.
      font.setFamilies({mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"),
                        QStringLiteral("Symbola")});
      font.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
      font.setPointSizeF(fontSize(role));
      font.setHintingPreference(QFont::PreferNoHinting);
      // Ligatures would turn "fi" into one glyph that text search and copying do not find.
      font.setStyleStrategy(QFont::PreferNoShaping);
      const bool bold =
          role == FontRole::title || role == FontRole::heading || role == FontRole::bold ||
          role == FontRole::smallBold;
      font.setWeight(bold ? QFont::Bold : QFont::Normal);
      fonts_[i] = font;
      metrics_[i].emplace(font, device_);
    }
  }
  const QFont& font(FontRole role) const { return fonts_.at(static_cast<std::size_t>(role)); }
  const QFontMetricsF& metrics(FontRole role) const {
    return *metrics_.at(static_cast<std::size_t>(role));
  }
  double width(std::string_view text, FontRole role) const {
    return metrics(role).horizontalAdvance(qs(text));
  }

 private:
  static constexpr std::size_t kRoles = static_cast<std::size_t>(FontRole::mono) + 1;
  QPaintDevice* device_;
  std::array<QFont, kRoles> fonts_;
  std::array<std::optional<QFontMetricsF>, kRoles> metrics_;
};

// Chart coordinates go to the PDF as whole tenths of a point: a tenth (0.035 mm) is finer than
// any printer, and short integers make the content of a day-long timeline half as large and
// much faster to compress than the painter's nine-digit decimals.
constexpr double kGrid = 10.0;

QPointF onGrid(const ChartPoint& point) {
  return {std::round(point.x * kGrid), std::round(point.y * kGrid)};
}

// The drawn pieces of a dashed polyline as subpaths added to `path`.
void dashed(QPainterPath& path, const PlanStroke& stroke) {
  std::size_t dash = 0;
  double left = stroke.dash[0];  // of the current dash or gap
  for (std::size_t i = 1; i < stroke.points.size(); ++i) {
    const ChartPoint a = stroke.points[i - 1];
    const ChartPoint b = stroke.points[i];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    double at = 0;
    while (at < length) {
      const double step = std::min(left, length - at);
      const auto point = [&](double t) {
        return ChartPoint{a.x + (b.x - a.x) * t / length, a.y + (b.y - a.y) * t / length};
      };
      if (dash % 2 == 0) {
        path.moveTo(onGrid(point(at)));
        path.lineTo(onGrid(point(at + step)));
      }
      at += step;
      left -= step;
      if (left <= 1e-9) {
        dash = (dash + 1) % stroke.dash.size();
        left = stroke.dash[dash];
      }
    }
  }
}

// Strokes and dots as vector paths. Dots of one colour and size go out as one path of very
// short round-capped lines, which a PDF draws as discs in a few bytes each; a dot that lands
// on the tenth of a point of the previous one adds nothing and is left out.
void paintPlan(QPainter& painter, const ChartPlan& plan) {
  painter.save();
  painter.scale(1 / kGrid, 1 / kGrid);
  for (const PlanLayer& layer : plan.layers) {
    // Strokes of one style go out as one path. Opaque strokes of one colour look the same in
    // any order, so in such a layer every stroke joins the path of its style; elsewhere only
    // neighbours do.
    const bool anyOrder =
        std::all_of(layer.strokes.begin(), layer.strokes.end(), [&](const PlanStroke& stroke) {
          return stroke.opacity == 1.0 && stroke.color == layer.strokes.front().color;
        });
    struct Group {
      const PlanStroke* style;
      QPainterPath path;
    };
    const auto sameStyle = [](const PlanStroke& a, const PlanStroke& b) {
      return a.color == b.color && a.opacity == b.opacity && a.width == b.width &&
             a.dash == b.dash;
    };
    std::vector<Group> groups;
    for (const PlanStroke& stroke : layer.strokes) {
      if (stroke.points.size() < 2) continue;
      auto group = groups.end();
      if (anyOrder) {
        group = std::find_if(groups.begin(), groups.end(),
                             [&](const Group& g) { return sameStyle(*g.style, stroke); });
      } else if (!groups.empty() && sameStyle(*groups.back().style, stroke)) {
        group = groups.end() - 1;
      }
      if (group == groups.end()) {
        groups.push_back({&stroke, QPainterPath()});
        group = groups.end() - 1;
      }
      QPainterPath& path = group->path;
      const bool solid = stroke.dash.empty() ||
                         std::any_of(stroke.dash.begin(), stroke.dash.end(),
                                     [](double length) { return !(length > 0); });
      if (solid) {
        path.moveTo(onGrid(stroke.points.front()));
        for (std::size_t i = 1; i < stroke.points.size(); ++i) {
          path.lineTo(onGrid(stroke.points[i]));
        }
      } else {
        // Dashes as separate solid segments, for the same reason as the colours.
        dashed(path, stroke);
      }
    }
    for (const Group& group : groups) {
      const PlanStroke& style = *group.style;
      QPen pen(paperColor(style.color, style.opacity), style.width * kGrid);
      pen.setJoinStyle(Qt::RoundJoin);
      pen.setCapStyle(style.dash.empty() ? Qt::RoundCap : Qt::FlatCap);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(group.path);
    }
    struct Dots {
      QPainterPath path;
      QPointF last{-1e9, -1e9};
    };
    std::map<std::tuple<SemanticColor, double>, Dots> dots;
    for (const PlanDot& dot : layer.dots) {
      Dots& group = dots[{dot.color, dot.diameter}];
      const QPointF at = onGrid(dot.centre);
      if (at == group.last) continue;
      group.last = at;
      group.path.moveTo(at);
      group.path.lineTo(at.x() + 1, at.y());
    }
    for (const auto& [key, group] : dots) {
      QPen pen(paperColor(std::get<0>(key)), std::get<1>(key) * kGrid);
      pen.setCapStyle(Qt::RoundCap);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(group.path);
    }
  }
  painter.restore();
}

void paintPage(QPainter& painter, const Page& page, const ReportCharts& charts,
               const Fonts& fonts) {
  for (const PageLine& line : page.lines) {
    // Flat ends: a strip's bar ends where its time does.
    QPen pen(paperColor(line.color, line.opacity), line.width);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(line.from.x, line.from.y), QPointF(line.to.x, line.to.y));
  }
  for (const PageChart& chart : page.charts) {
    painter.save();
    painter.translate(chart.x, chart.y);
    painter.setClipRect(QRectF(0, 0, chart.width, chart.height));
    paintPlan(painter, chartPlan(chart, charts));
    painter.restore();
  }
  for (const PageText& text : page.texts) {
    const QFontMetricsF& metrics = fonts.metrics(text.role);
    painter.setFont(fonts.font(text.role));
    painter.setPen(paperColor(text.color));
    const QString string = qs(text.text);
    double x = text.x;
    if (text.align == Align::right) x = text.x + text.width - metrics.horizontalAdvance(string);
    const double baseline =
        text.y + (lineHeight(text.role) - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(x, baseline), string);
  }
}

GraphReadError writeError(const std::filesystem::path& out, const QString& reason) {
  return GraphReadError{std::string(kReportDomain), 1,
                        "Could not write the report \u201C" + out.string() +
                            "\u201D: " + reason.toStdString() + "."};
}

QPageSize pageSize(const PaperSize& paper) {
  return QPageSize(paper == kLetter ? QPageSize::Letter : QPageSize::A4);
}

// The PDF writer keeps its fonts in a hash and writes them in its order, which the process's
// random seed changes from run to run: the same report came out with its fonts' objects in
// another order each time. Reports are drawn one at a time under the fixed seed; hashes made
// meanwhile elsewhere only get a seed that is not random.
class FixedHashOrder {
 public:
  FixedHashOrder() : lock_(mutex()), wasRandom_(QHashSeed::globalSeed() != 0) {
    QHashSeed::setDeterministicGlobalSeed();
  }
  ~FixedHashOrder() {
    if (wasRandom_) QHashSeed::resetRandomGlobalSeed();
  }
  FixedHashOrder(const FixedHashOrder&) = delete;
  FixedHashOrder& operator=(const FixedHashOrder&) = delete;

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  std::lock_guard<std::mutex> lock_;
  bool wasRandom_;
};

// Draws the report's pages into a PDF on `device`; false when drawing failed.
bool paintReport(QIODevice& device, const SessionReport& report, const ReportCharts& charts,
                 PaperSize paper) {
  const FixedHashOrder fixedOrder;
  QPdfWriter writer(&device);
  writer.setResolution(72);
  writer.setPageLayout(QPageLayout(pageSize(paper), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                   QPageLayout::Point));
  writer.setTitle(qs(std::string(kReportTitle) + " \u2013 " + report.fileName));
  writer.setCreator(QStringLiteral("Veltrow"));
  const Fonts fonts(&writer);
  const auto measure = [&fonts](std::string_view text, FontRole role) {
    return fonts.width(text, role);
  };
  const std::vector<Page> pages = layoutReport(report, charts, paper, measure);
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0 && !writer.newPage()) return false;
    paintPage(painter, pages[i], charts, fonts);
  }
  return painter.end();
}

}  // namespace

QByteArray drawReport(const SessionReport& report, const ReportCharts& charts, PaperSize paper) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (!paintReport(buffer, report, charts, paper)) return {};
  return buffer.data();
}

ReportSettings localReportSettings() {
  ReportSettings settings;
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  settings.paper = paperForLocale(locale ? locale : "");
  const AppFolders folders = AppFolders::standard();
  for (RunMode mode : {RunMode::system, RunMode::simulated}) {
    if (auto folder = folders.sessions(mode)) settings.localSessionFolders.push_back(*folder);
  }
  settings.computerName = QSysInfo::machineHostName().toStdString();
  return settings;
}

bool refusedTarget(const GraphReadError& error) {
  return error.domain == kReportDomain && (error.code == kNotRegularFile || error.code == EISDIR);
}

void setCreationDate(QByteArray& pdf, TimePoint date) {
  static const QByteArray kKey = "/CreationDate (D:";
  const qsizetype at = pdf.indexOf(kKey);
  if (at < 0) return;
  const qsizetype begin = at + kKey.size();
  const qsizetype end = pdf.indexOf(')', begin);
  if (end < 0) return;
  // "20250314092653": the UTC digits of reportTime's "2025-03-14 09:26:53".
  std::string digits;
  for (char c : reportTime(date)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // The writer's forms: "…Z", or an offset "+01'00'" or "+01'00".
  std::string stamp;
  switch (end - begin) {
    case 15: stamp = digits + "Z"; break;
    case 21: stamp = digits + "+00'00'"; break;
    case 20: stamp = digits + "+00'00"; break;
    default: return;
  }
  if (digits.size() != 14) return;
  pdf.replace(begin, end - begin, QByteArray::fromStdString(stamp));
}

std::optional<GraphReadError> writeSessionReport(const std::filesystem::path& csv,
                                                 const std::filesystem::path& out,
                                                 const ReportSettings& settings,
                                                 const ReportFileCalls& calls) {
  std::error_code same;
  if (std::filesystem::equivalent(csv, out, same) && !same) {
    return writeError(out, QStringLiteral("that is the session file itself"));
  }
  // A device or a FIFO is not replaced by a file, nor written into.
  struct stat target {};
  if (::stat(out.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
    GraphReadError refused = writeError(
        out, qs(S_ISDIR(target.st_mode) ? "Is a directory" : readErrorReason(kNotRegularFile)));
    refused.code = S_ISDIR(target.st_mode) ? EISDIR : kNotRegularFile;
    return refused;
  }
  // One pass over the file, a piece at a time, never held whole: the hash on every page is that
  // of the bytes the report was made from, even while the session is still being recorded.
  const ReportSource source{csv, "", settings.localSessionFolders, settings.computerName};
  auto streamed = readReport(csv, source, settings.paper);
  if (auto* error = std::get_if<GraphReadError>(&streamed)) return *error;
  const SessionReport& report = std::get<StreamedReport>(streamed).report;
  const ReportCharts& charts = std::get<StreamedReport>(streamed).charts;

  QByteArray pdf;
  {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    if (!paintReport(buffer, report, charts, settings.paper)) {
      return writeError(out, QStringLiteral("the PDF could not be drawn"));
    }
  }
  TimePoint created = report.last;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (errno == 0 && *end == '\0' && seconds >= 0) {
      created = TimePoint{std::chrono::seconds{seconds}};
    }
  }
  setCreationDate(pdf, created);

  std::filesystem::path folder = out.parent_path();
  if (folder.empty()) folder = ".";
  std::string temporary = (folder / ("." + out.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return writeError(out, qs(std::generic_category().message(errno)));
  // The temporary file is private; the report is as readable as any file the user makes.
  ::fchmod(fd, 0644);
  const auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    return writeError(out, qs(std::generic_category().message(error != 0 ? error : EIO)));
  };
  const char* p = pdf.constData();
  std::size_t left = static_cast<std::size_t>(pdf.size());
  while (left > 0) {
    const ssize_t n = calls.write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      calls.close(fd);
      return fail(error);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (calls.fsync(fd) != 0) {
    const int error = errno;
    calls.close(fd);
    return fail(error);
  }
  // A close can report what the sync did not (a network file system's deferred write).
  if (calls.close(fd) != 0) return fail(errno);
  std::error_code renamed;
  std::filesystem::rename(temporary, out, renamed);
  if (renamed) return fail(renamed.value());
  // The rename itself is made durable where the folder allows it; the report is complete
  // either way.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

}  // namespace veltrow::report
