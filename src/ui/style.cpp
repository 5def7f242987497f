/*
 * Turns semantic colours, text styles and symbol names into Qt colours, fonts and icons, and
 * places access keys in button texts. Colours start from the application's palette: colorOf()
 * gives the plain shade for marks, and textColorOf() shifts an accent's lightness until it
 * contrasts enough with the window. The label helpers apply the results to a widget. Nothing here
 * tracks later palette or font changes, so callers must apply a style again to pick them up.
 */
#include "ui/style.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>

namespace veltrow {

// After a removal the loop steps past the character that moved into the gap, which is how a
// doubled ampersand leaves one: "A&&B" becomes "A&B", and "&Save" becomes "Save".
QString withoutAccessKey(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) text.remove(i, 1);  // "&&" keeps one
  }
  return text;
}

// Prefers the key's letter at the start of a word and otherwise takes its first occurrence. For
// key w, "Show new words" first notes the w in "Show", then finds the one that starts "words" and
// gives "Show new &words".
QString withAccessKey(std::string_view text, QChar key) {
  QString out = ts(text);
  // Literal ampersands are doubled before the marker goes in; done afterwards, this would double
  // the marker too and show it as text.
  if (out.contains(QLatin1Char('&'))) out.replace(QLatin1Char('&'), QStringLiteral("&&"));
  qsizetype at = -1;
  for (qsizetype i = 0; i < out.size(); ++i) {
    if (out[i].toLower() != key.toLower()) continue;
    if (i == 0 || !out[i - 1].isLetterOrNumber()) {
      at = i;
      break;
    }
    if (at < 0) at = i;
  }
  // A translation may lack the English key's letter: then its first letter is the key.
  if (at < 0 && out != qs(text)) {
    for (qsizetype i = 0; i < out.size() && at < 0; ++i) {
      if (out[i].isLetter()) at = i;
    }
  }
  if (at >= 0) out.insert(at, QLatin1Char('&'));
  return out;
}

namespace {

QColor secondaryOf(const QPalette& palette) {
  QColor text = palette.color(QPalette::WindowText);
  // Translucent rather than a fixed grey, so it adapts to light and dark backgrounds.
  text.setAlphaF(0.55f);
  return text;
}

// Theme names of the symbols that freedesktop icon themes carry.
const std::map<std::string_view, const char*>& themeNames() {
  static const std::map<std::string_view, const char*> names = {
      {"play.fill", "media-playback-start"},
      {"stop.fill", "media-playback-stop"},
  };
  return names;
}

QPixmap tinted(const QString& resource, const QColor& tint, int size, bool keepColors) {
  QSvgRenderer renderer(resource);
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QSizeF box = renderer.defaultSize();
  // Keeps the symbol's proportions inside a square: a 48 by 24 drawing at size 16 and ratio 2
  // becomes 32 by 16 pixels, shown as 16 by 8.
  box.scale(size * ratio, size * ratio, Qt::KeepAspectRatio);
  QPixmap pixmap(QSize(static_cast<int>(box.width()), static_cast<int>(box.height())));
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  if (!keepColors) {
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), tint);
  }
  painter.end();
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

}  // namespace

QColor colorOf(SemanticColor color, const QWidget* widget) {
  // The class palette, not the widget's own, so a colour set earlier never feeds back.
  const QPalette palette = widget ? QApplication::palette(widget) : QApplication::palette();
  switch (color) {
    case SemanticColor::primary: return palette.color(QPalette::WindowText);
    case SemanticColor::secondary: return secondaryOf(palette);
    default: break;
  }
  // A colour without an accent value falls through to the window's text colour.
  if (const auto rgb = accentRgb(color)) return QColor::fromRgb(*rgb);
  return palette.color(QPalette::WindowText);
}

// The WCAG contrast formula: channels are linearised, weighted into a luminance and compared,
// lighter over darker, so the argument order does not matter. Equal colours give 1, black and
// white give 1.05 / 0.05 = 21. Alpha is ignored.
double contrastRatio(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textColorOf(SemanticColor color, const QWidget* widget) {
  const QColor base = colorOf(color, widget);
  // These two derive from the palette's own text colour and are returned without a contrast check.
  if (color == SemanticColor::primary || color == SemanticColor::secondary) return base;
  const QPalette palette = widget ? QApplication::palette(widget) : QApplication::palette();
  const QColor background = palette.color(QPalette::Window);
  constexpr double kReadable = 4.5;
  // The bright accents serve marks and lines; as text on a light window they are too faint.
  const bool light = background.lightnessF() >= 0.5;
  float h = 0, s = 0, l = 0, a = 0;
  base.getHslF(&h, &s, &l, &a);
  QColor text = base;
  // Moves only the lightness, in steps of 0.01, so hue and saturation are kept. On a light window
  // 0.50 goes to 0.49 and on down. The clamp and the bounds on l end the loop at black or white
  // even if the target is not reached.
  while (contrastRatio(text, background) < kReadable && l > 0.0f && l < 1.0f) {
    l = std::clamp(l + (light ? -0.01f : 0.01f), 0.0f, 1.0f);
    text = QColor::fromHslF(h, s, l, a);
  }
  return text;
}

QFont fontOf(TextStyle style, QFont::Weight weight) {
  QFont font = QApplication::font();
  // A font set in pixels reports a point size of -1, which would make the scaled sizes invalid.
  // With a base of 10 the styles give 13, 9.3 and 8 points.
  const qreal base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
  switch (style) {
    case TextStyle::body: break;
    case TextStyle::title2: font.setPointSizeF(base * 1.3); break;
    case TextStyle::headline:
      // Only the Normal weight is raised, so a caller asking for Bold still gets Bold.
      if (weight == QFont::Normal) weight = QFont::DemiBold;
      break;
    case TextStyle::callout: font.setPointSizeF(base * 0.93); break;
    case TextStyle::caption: font.setPointSizeF(base * 0.8); break;
  }
  font.setWeight(weight);
  return font;
}

QFont fontOfSize(double points, QFont::Weight weight) {
  QFont font = QApplication::font();
  font.setPointSizeF(points);
  font.setWeight(weight);
  return font;
}

// A theme icon wins where one is mapped and installed, and then `tint` and `size` are not used.
// Otherwise the bundled SVG is drawn.
QIcon symbolIcon(std::string_view name, const QColor& tint, int size) {
  if (const auto it = themeNames().find(name); it != themeNames().end()) {
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(it->second));
    if (!themed.isNull()) return themed;
  }
  const QString resource = QStringLiteral(":/icons/") + qs(name) + QStringLiteral(".svg");
  const bool keepColors = name == "waveform.path.ecg.rectangle.fill";
  return QIcon(tinted(resource, tint, size, keepColors));
}

void styleLabel(QLabel* label, TextStyle style, SemanticColor color, QFont::Weight weight) {
  label->setFont(fontOf(style, weight));
  setTextColor(label, color);
}

// Changes a copy of the widget's palette, so its other roles survive. Both roles are set because
// labels draw with WindowText and input fields with Text.
void setTextColor(QWidget* widget, SemanticColor color) {
  QPalette palette = widget->palette();
  const QColor text = textColorOf(color, widget);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  widget->setPalette(palette);
}

QIcon dotIcon(const QColor& color, int diameter) {
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(diameter, diameter) * ratio);
  pixmap.fill(Qt::transparent);
  // Set before the painter opens, so the drawing uses logical units: a diameter of 8 at ratio 2
  // fills all 16 pixels.
  pixmap.setDevicePixelRatio(ratio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(QRectF(0, 0, diameter, diameter));
  return QIcon(pixmap);
}

}  // namespace veltrow
