#pragma once

namespace veltrow {

// Tells Qt's accessibility layer (and through it AT-SPI and screen readers) what the window's
// own widgets are: a keypad row is a button whose value is its columns, a summary tile a label
// read as one, the alert banner an alert, a chart a chart whose value is its summary, and a
// sparkline a value from its latest strength as well; a shortened label reads its whole text. Their
// names and values are the ones the widgets keep up to date. Safe to call more than once.
void installAccessibility();

}  // namespace veltrow
