// The system's 8-bit Windows-1252 text shown in and taken from Qt widgets.
#pragma once

#include <QString>

#include <string>
#include <string_view>

QString FromCp1252(std::string_view text);
// Characters Windows-1252 has no byte for become "?".
std::string ToCp1252(const QString& text);
