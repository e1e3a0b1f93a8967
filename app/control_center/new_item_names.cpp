/*
 * Finds a free name for a new item and turns a hue into a packed colour number.
 */
#include "app/control_center/new_item_names.h"

#include <cmath>

std::string UnusedName(const std::string& first, const std::string& stem,
                       const std::function<bool(const std::string&)>& taken) {
  std::string name = first;
  // Ends only when taken returns false, so the caller's test must do so for some number.
  for (int n = 2; taken(name); ++n) name = stem + " (" + std::to_string(n) + ")";
  return name;
}

int32_t HueToColor(int32_t hue) {
  // The second modulo brings negative hues into 0 to 359: -30 becomes 330.
  const int32_t degrees = ((hue % 360) + 360) % 360;
  const double h = degrees / 60.0;
  const int sector = static_cast<int>(std::floor(h));
  const double f = h - sector;
  double red = 0, green = 0, blue = 0;
  switch (sector) {
    case 0: red = 1, green = f; break;
    case 1: red = 1 - f, green = 1; break;
    case 2: green = 1, blue = f; break;
    case 3: green = 1 - f, blue = 1; break;
    case 4: red = f, blue = 1; break;
    default: red = 1, blue = 1 - f; break;
  }
  const auto channel = [](double value) { return static_cast<int32_t>(std::floor(value * 255)); };
  // Hue 30 lies halfway through sector 0: red 255, green 127 (127.5 cut down), blue 0, giving 255
  // + 127 * 256 = 32767.
  return channel(red) + channel(green) * 256 + channel(blue) * 65536;
}
