/*
 * Takes an icon's colour from one sample pixel and counts the exact matches in a grab of the whole
 * screen.
 */
#include "tests/app_support/screen_pixels.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "app/program_icons.h"

namespace apptest {

QRgb IconColour(const char* name) {
  // Near the top edge, inside the rounded square and above the envelope.
  return ProgramIcon(name).pixmap(32, 32).toImage().pixel(16, 3) & 0xffffff;
}

int ScreenPixels(QRgb colour) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 0;
  // RGB32 stores each pixel as one QRgb, which allows the row cast below; the top byte carries no
  // colour and is masked off when comparing.
  const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  int found = 0;
  for (int y = 0; y < shot.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    for (int x = 0; x < shot.width(); ++x) found += (line[x] & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
  }
  return found;
}

}  // namespace apptest
