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
#include <QTemporaryFile>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <system_error>
#include <tuple>

#include "platform/qt/app_folders.h"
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
      QFont font(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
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

void paintPage(QPainter& painter, const Page& page, const Fonts& fonts) {
  for (const PageLine& line : page.lines) {
    painter.setPen(QPen(paperColor(line.color, line.opacity), line.width));
    painter.drawLine(QPointF(line.from.x, line.from.y), QPointF(line.to.x, line.to.y));
  }
  for (const PageChart& chart : page.charts) {
    painter.save();
    painter.translate(chart.x, chart.y);
    painter.setClipRect(QRectF(0, 0, chart.width, chart.height));
    paintPlan(painter, chart.plan);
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

// Draws the report's pages into a PDF on `device`; false when drawing failed.
bool paintReport(QIODevice& device, const SessionReport& report, const RecordedSession& session,
                 PaperSize paper) {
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
  const std::vector<Page> pages = layoutReport(report, session, paper, measure);
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0 && !writer.newPage()) return false;
    paintPage(painter, pages[i], fonts);
  }
  return painter.end();
}

}  // namespace

QByteArray drawReport(const SessionReport& report, const RecordedSession& session, PaperSize paper) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (!paintReport(buffer, report, session, paper)) return {};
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

std::optional<GraphReadError> writeSessionReport(const std::filesystem::path& csv,
                                                 const std::filesystem::path& out,
                                                 const ReportSettings& settings) {
  std::error_code same;
  if (std::filesystem::equivalent(csv, out, same) && !same) {
    return writeError(out, QStringLiteral("that is the session file itself"));
  }
  auto bytes = readWholeFile(csv);
  if (auto* error = std::get_if<GraphReadError>(&bytes)) return *error;
  const std::string& content = std::get<std::string>(bytes);
  auto parsed = RecordedSession::readBytes(content);
  if (auto* error = std::get_if<GraphReadError>(&parsed)) return *error;
  const RecordedSession& session = std::get<RecordedSession>(parsed);

  const ReportSource source{csv, sha256Hex(content), settings.localSessionFolders,
                            settings.computerName};
  const SessionReport report = buildReport(session, source);

  std::filesystem::path folder = out.parent_path();
  if (folder.empty()) folder = ".";
  QTemporaryFile file(qs((folder / ("." + out.filename().string() + ".XXXXXX")).string()));
  if (!file.open()) return writeError(out, file.errorString());

  if (!paintReport(file, report, session, settings.paper)) {
    return writeError(out, file.error() != QFileDevice::NoError
                               ? file.errorString()
                               : QStringLiteral("the PDF could not be drawn"));
  }
  if (!file.flush() || file.error() != QFileDevice::NoError) {
    return writeError(out, file.errorString());
  }
  // The temporary file is private; the report is as readable as any file the user makes.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther);
  if (::fsync(file.handle()) != 0) return writeError(out, qs(std::generic_category().message(errno)));
  std::error_code renamed;
  std::filesystem::rename(file.fileName().toStdString(), out, renamed);
  if (renamed) return writeError(out, qs(renamed.message()));
  file.setAutoRemove(false);
  return std::nullopt;
}

}  // namespace veltrow::report
