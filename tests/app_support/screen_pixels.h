// What the screen of the test desktop shows, for tests of what a user sees
// (the icon in the notification area).
#pragma once

#include <QColor>

namespace apptest {

// The background colour of the program icon `name` ("MAINICON", ...): a
// flat area, so every size of the icon shows it exactly.
QRgb IconColour(const char* name);

// How many pixels of the whole screen have exactly `colour`; 0 when the
// screen cannot be read (offscreen).
int ScreenPixels(QRgb colour);

}  // namespace apptest
