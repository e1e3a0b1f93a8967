// The system's 8-bit Windows-1252 text shown in Qt widgets.
#pragma once

#include <QString>

#include <string_view>

QString FromCp1252(std::string_view text);
