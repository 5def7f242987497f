/*
 * Drives a clickable row, an eliding label and an eliding combo box with synthetic input and
 * chosen sizes, and checks the colour helpers that choose readable text. Focus is judged from
 * painted pixels, clicks from a counter on the signal, and shortening from what shownText()
 * returns at a given width. The colour tests compare contrast ratios and hues under a light and a
 * dark palette. That palette is shared by the whole application, so the test that changes it also
 * restores it.
 */
#include "ui/basic_widgets.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <functional>

#include "support/window_fixture.h"
#include "ui/style.h"

namespace veltrow {
namespace {

class BasicWidgetsTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, because Qt needs an application object before any
  // widget is created.
  static void SetUpTestSuite() { testing::application(); }
};

// The picture of `widget` differs once Tab has given it keyboard focus: the focus is seen.
bool focusIsDrawn(QWidget& widget, QWidget& window) {
  window.show();
  // A widget holds keyboard focus only while its window is active, so hasFocus() below would fail
  // without this and the wait.
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) {
    ADD_FAILURE() << "window not active";
    return false;
  }
  // Activating the window may already have focused the widget; the first picture has to be taken
  // without focus.
  widget.clearFocus();
  const QImage without = widget.grab().toImage();
  // Sent to the window rather than the widget, so focus has to arrive through Qt's tab chain.
  QTest::keyClick(&window, Qt::Key_Tab);
  // Reported separately, since two equal pictures would otherwise be blamed on the drawing.
  if (!widget.hasFocus()) {
    ADD_FAILURE() << "no focus";
    return false;
  }
  const QImage with = widget.grab().toImage();
  return with != without;
}

TEST_F(BasicWidgetsTest, AFocusedClickableRowShowsItsFocus) {
  QWidget window;
  auto* row = new ClickableRow(&window);
  row->setGeometry(10, 10, 200, 40);
  window.resize(220, 60);
  EXPECT_TRUE(focusIsDrawn(*row, window));
}

TEST_F(BasicWidgetsTest, AClickableRowActsAsOneButton) {
  struct Case {
    const char* what;
    std::function<void(ClickableRow&)> act;
    // How many times clicked must fire for the one action, not whether it fires at all.
    int clicks;
  };
  const Case cases[] = {
      {"click inside", [](ClickableRow& r) { QTest::mouseClick(&r, Qt::LeftButton); }, 1},
      {"right click", [](ClickableRow& r) { QTest::mouseClick(&r, Qt::RightButton); }, 0},
      {"press, then release outside",
       [](ClickableRow& r) {
         // The row is 200 by 30, so x = 5 lies inside it and x = 500 outside. The release still
         // goes to the row, which has to check the position itself.
         QTest::mousePress(&r, Qt::LeftButton, {}, QPoint(5, 5));
         QTest::mouseRelease(&r, Qt::LeftButton, {}, QPoint(500, 5));
       },
       0},
      {"release without a press",
       [](ClickableRow& r) { QTest::mouseRelease(&r, Qt::LeftButton, {}, QPoint(5, 5)); }, 0},
      {"Space", [](ClickableRow& r) { QTest::keyClick(&r, Qt::Key_Space); }, 1},
      {"Return", [](ClickableRow& r) { QTest::keyClick(&r, Qt::Key_Return); }, 1},
      {"Enter", [](ClickableRow& r) { QTest::keyClick(&r, Qt::Key_Enter); }, 1},
      {"a letter", [](ClickableRow& r) { QTest::keyClick(&r, Qt::Key_A); }, 0},
  };
  for (const Case& c : cases) {
    // A new row for each case, so a press left unfinished by one cannot turn the next one's
    // release into a click.
    ClickableRow row;
    row.resize(200, 30);
    int clicks = 0;
    QObject::connect(&row, &ClickableRow::clicked, [&] { ++clicks; });
    c.act(row);
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
}

// Short names that are as wide as a whole number of pixels only after rounding up.
const char* const kShortTexts[] = {"Table 2", "table 10", "Head table", "Stage left",
                                   "Position unmarked", "Front of hall, row 3", "Ä·ß 12"};

TEST_F(BasicWidgetsTest, AnElidedLabelGivenItsOwnWidthShowsItsWholeText) {
  for (const QFont& font : {fontOf(TextStyle::body), fontOf(TextStyle::callout),
                            fontOf(TextStyle::body, QFont::Medium), fontOf(TextStyle::caption)}) {
    for (const char* text : kShortTexts) {
      ElidedLabel label;
      label.setFont(font);
      label.setText(QString::fromUtf8(text));
      // A text 41.3 pixels wide needs a hint of 42; at 41 the label would shorten a text that was
      // given its own preferred width.
      label.resize(label.sizeHint());
      EXPECT_EQ(label.shownText(), QString::fromUtf8(text)) << text << " at " << font.pointSizeF();
    }
  }
}

TEST_F(BasicWidgetsTest, ElidedLabelsShortenWhereTheyAreTold) {
  const QString text = QStringLiteral("D4:3A:2C:10:00:02 · Scoring Keypad B with a long name");
  struct Case {
    Qt::TextElideMode mode;
    bool startKept;
    bool endKept;
  };
  // Middle elision leaves both "D4:3A" and "name" standing; right elision gives up the end.
  const Case cases[] = {{Qt::ElideMiddle, true, true}, {Qt::ElideRight, true, false}};
  for (const Case& c : cases) {
    ElidedLabel label(nullptr, c.mode);
    label.setText(text);
    // Half the preferred width cannot hold the text, which forces the ellipsis.
    label.resize(label.sizeHint().width() / 2, label.sizeHint().height());
    const QString shown = label.shownText();
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_EQ(shown.startsWith(QStringLiteral("D4:3A")), c.startKept) << shown.toStdString();
    EXPECT_EQ(shown.endsWith(QStringLiteral("name")), c.endKept) << shown.toStdString();
    // Only the drawing is shortened: text() and the tool tip still give the full string.
    EXPECT_EQ(label.text(), text);
    EXPECT_EQ(label.toolTip(), text);
  }
}

TEST_F(BasicWidgetsTest, AClosedListShortensItsTextAtTheEnd) {
  const QString text = QStringLiteral("D4:3A:2C:10:00:01 · Scoring Keypad A · connected · -58 dBm");
  ElidingComboBox list;
  list.addItem(QStringLiteral("Unassigned"));
  list.addItem(text);
  list.setCurrentIndex(1);

  // Room to spare beyond the hint, so the first check sees the text unshortened.
  list.resize(list.sizeHint().width() + 40, list.sizeHint().height());
  EXPECT_EQ(list.shownText(), text);

  list.resize(list.sizeHint().width() / 2, list.sizeHint().height());
  const QString shown = list.shownText();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("D4:3A:2C:10:00:01"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
  EXPECT_EQ(list.currentText(), text);
  // What is drawn fits beside the arrow.
  QStyleOptionComboBox option;
  option.initFrom(&list);
  // initFrom() copies general widget state such as the rectangle and font metrics but not the
  // frame, which can change the edit field's size.
  option.frame = list.hasFrame();
  const QRect field =
      list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
  EXPECT_LE(list.fontMetrics().horizontalAdvance(shown), field.width());
}

// Sets the two roles for all colour groups, so the result does not depend on whether a widget is
// active or disabled.
QPalette paletteOn(const QColor& window, const QColor& text) {
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  return palette;
}

TEST_F(BasicWidgetsTest, AccentTextIsReadableOnLightAndDarkWindows) {
  const QPalette before = QApplication::palette();
  const SemanticColor accents[] = {SemanticColor::teal,   SemanticColor::green,
                                   SemanticColor::red,    SemanticColor::blue,
                                   SemanticColor::orange, SemanticColor::pink,
                                   SemanticColor::purple, SemanticColor::indigo,
                                   SemanticColor::brown};
  for (const QPalette& palette : {paletteOn(QColor(0xEF, 0xEF, 0xEF), Qt::black),
                                  paletteOn(QColor(0x28, 0x28, 0x2A), QColor(0xE6, 0xE6, 0xE6))}) {
    QApplication::setPalette(palette);
    // Created after the palette is set, so that it takes its colours from the palette under test.
    QLabel label;
    const QColor window = palette.color(QPalette::Window);
    for (SemanticColor accent : accents) {
      // `mark` is the plain accent and `text` its readable variant. Their hues may differ by 0.01
      // of the colour circle, which is 3.6 degrees.
      const QColor mark = colorOf(accent, &label);
      const QColor text = textColorOf(accent, &label);
      EXPECT_GE(contrastRatio(text, window), 4.5)
          << static_cast<int>(accent) << " on " << window.name().toStdString();
      // Still the same colour, only lighter or darker.
      EXPECT_NEAR(text.hslHueF(), mark.hslHueF(), 0.01) << static_cast<int>(accent);
      setTextColor(&label, accent);
      EXPECT_EQ(label.palette().color(QPalette::WindowText), text);
    }
    // The palette's own text colours are used as they are.
    EXPECT_EQ(textColorOf(SemanticColor::primary, &label), palette.color(QPalette::WindowText));
    EXPECT_EQ(textColorOf(SemanticColor::secondary, &label),
              colorOf(SemanticColor::secondary, &label));
  }
  // The checks above are EXPECT, not ASSERT, so a failed one still reaches this line and later
  // tests get the original palette.
  QApplication::setPalette(before);
}

TEST_F(BasicWidgetsTest, ContrastRatioSpansOneToTwentyOne) {
  EXPECT_DOUBLE_EQ(contrastRatio(Qt::white, Qt::white), 1.0);
  // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21. The lighter
  // colour is always the numerator, hence the same result with the arguments swapped.
  EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
  EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
}

}  // namespace
}  // namespace veltrow
