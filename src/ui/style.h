#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QIcon>
#include <QString>
#include <string>
#include <string_view>

#include "model/words.h"
#include "ui/logic/semantic_color.h"

class QLabel;
class QWidget;

namespace veltrow {

// A text as it is: data (a device's name, a stored CSV text) and icon names.
inline QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// `text`, in the user's language (as `ts`), for a button, label or menu with the access key
// `key` (Alt+key): the key's first letter that starts a word, else its first letter at all, is
// underlined. An English text without the letter stays as it is; a translation without it takes
// its first letter. Each window gives every key once.
QString withAccessKey(std::string_view text, QChar key);
// The text as it reads, without its access-key mark ("&Quit" reads "Quit").
QString withoutAccessKey(QString text);
// A text for people, in the user's language when the catalogue has it (Words); anything it does
// not hold, a device's name or a number, is shown as it is.
inline QString ts(std::string_view text) {
  return QCoreApplication::translate(kWordsContext, std::string(text).c_str());
}

// The colour behind a semantic colour, for `widget`'s palette (secondary text follows the
// palette so that dark themes stay readable).
QColor colorOf(SemanticColor color, const QWidget* widget);

// The colour for text drawn in `color` on `widget`'s window background. The palette colours are
// used as they are; a fixed colour (orange, red, teal, …) is darkened on a light background, or
// lightened on a dark one, until the text reaches a contrast of 4.5 : 1, keeping its hue.
QColor textColorOf(SemanticColor color, const QWidget* widget);

// The contrast ratio of two opaque colours, from 1 (equal) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// The named text styles, scaled from the application font.
enum class TextStyle { body, title2, headline, callout, caption };
QFont fontOf(TextStyle style, QFont::Weight weight = QFont::Normal);
// A fixed point size, for the window title and the tile values.
QFont fontOfSize(double points, QFont::Weight weight);

// A system symbol by its name ("keyboard", "play.fill", …): the platform theme's icon where
// it has one, else the bundled drawing, tinted in `tint`. "waveform.path.ecg.rectangle.fill"
// keeps its own colours.
QIcon symbolIcon(std::string_view name, const QColor& tint, int size = 16);

// Applies a text style and a colour to a label.
void styleLabel(QLabel* label, TextStyle style, SemanticColor color = SemanticColor::primary,
                QFont::Weight weight = QFont::Normal);

// Sets the text colour of a label or another text widget (see textColorOf).
void setTextColor(QWidget* widget, SemanticColor color);

// A filled 7 × 7 circle, as the status and legend dots are.
QIcon dotIcon(const QColor& color, int diameter = 7);

}  // namespace veltrow
