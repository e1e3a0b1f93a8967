// Names and colours of items made by the New commands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// `first` when it is free, else the first free of stem + " (" + n + ")" for
// n = 2, 3, ...; `taken` tells whether a name is in use.
std::string UnusedName(const std::string& first, const std::string& stem,
                       const std::function<bool(const std::string&)>& taken);

// The colour of an answer from its hue in degrees (any whole number, taken
// modulo 360), full saturation and value: red + green * 256 + blue * 65536,
// each channel cut down to a whole number of 0 to 255.
int32_t HueToColor(int32_t hue);
