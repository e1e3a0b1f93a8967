// The INI lists the remote file table reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A list read by one of the INI listing functions (keys of a section when
// section is not null, else the section names), however long it is: the
// buffer starts at 4096 bytes and grows by 4096 while the list comes back cut.
std::vector<std::string> ReadFatNames(const char* section, const char* path);
