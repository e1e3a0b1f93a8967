// The INI reads and the one batch write behind the remote file table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A list read by one of the INI listing functions (keys of a section when
// section is not null, else the section names), however long it is: the
// buffer starts at 4096 bytes and grows by 4096 while the list comes back cut.
std::vector<std::string> ReadFatNames(const char* section, const char* path);

// One change to the table file: key = value in section, or the key deleted
// when there is no value.
struct FatChange {
  std::string section;
  std::string key;
  std::optional<std::string> value;
};

// Makes the changes in their order. False when the file cannot be written or
// a change cannot be stored; the changes before it stay made.
bool WriteFatChanges(const std::vector<FatChange>& changes, const char* path);
