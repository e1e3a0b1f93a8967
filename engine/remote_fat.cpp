/*
 * Keeps a table of remote files in an INI file: a section is a directory, a key is a file name and
 * its value is "size,checksum". The constructor loads the whole table and the destructor saves it,
 * so edits in between live only in memory. Add, Replace and Remove mark their directory as
 * changed, and Save passes over directories without that mark. Names are compared exactly, case
 * included.
 */
#include <brontel/remote_fat.h>

#include <cstdlib>

#include "engine/remote_fat_file.h"
#include "platform/ini_file.h"

namespace {

// Only A to Z change, whatever the locale; bytes above 127 stay as they are.
std::string LowerAsciiLetters(const char* text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

// One unsigned decimal number at *text, its low 32 bits; 0 when there is
// none. *text moves past the digits.
uint32_t ParseNumber(const char** text) {
  char* end = nullptr;
  const unsigned long long number = strtoull(*text, &end, 10);
  // Here *text stays where it was, which tells ParseValue that no number was read. A larger number
  // is cut, so "4294967297" gives 1.
  if (end == *text || **text == '-') return 0;
  *text = end;
  return static_cast<uint32_t>(number);
}

// "size,checksum"; a number that is missing or unreadable is 0.
void ParseValue(const std::string& value, uint32_t* size, uint32_t* checksum) {
  const char* text = value.c_str();
  // The start is kept to see whether a size was read: "120,7" gives 120 and 7, "120" gives 120 and
  // 0, and ",7" gives 0 and 0.
  const char* start = text;
  *size = ParseNumber(&text);
  *checksum = (text != start && *text == ',') ? (++text, ParseNumber(&text)) : 0;
}

// Writes the form that ParseValue reads back.
std::string FormatValue(const TRemoteFileRecord& record) {
  return std::to_string(record.Size()) + "," + std::to_string(record.Checksum());
}

}  // namespace

TRemoteFileRecord::TRemoteFileRecord(const char* name, bool keep_case, uint32_t size, uint32_t checksum)
    : name_(keep_case ? std::string(name) : LowerAsciiLetters(name)), checksum_(checksum), size_(size) {}

TRemoteDirectory::TRemoteDirectory(const char* name, bool keep_case)
    : name_(keep_case ? std::string(name) : LowerAsciiLetters(name)) {}

// Does not look for a record of the same name; with duplicates Find returns the first. Replace is
// the call that avoids them.
void TRemoteDirectory::Add(std::unique_ptr<TRemoteFileRecord> record) {
  records_.push_back(std::move(record));
  changed_ = true;
}

void TRemoteDirectory::Replace(std::unique_ptr<TRemoteFileRecord> record) {
  // The name is read from the new record, so this must come before the move. The replacement goes
  // to the end of the list, not to the old place.
  Remove(record->Name());
  Add(std::move(record));
}

void TRemoteDirectory::Remove(const std::string& name) {
  const int32_t index = Find(name);
  if (index >= 0) records_.erase(records_.begin() + index);
  // Set even when no record had the name, so Save will go over this directory.
  changed_ = true;
}

int32_t TRemoteDirectory::Find(const std::string& name) const {
  for (size_t i = 0; i < records_.size(); ++i) {
    if (records_[i]->Name() == name) return static_cast<int32_t>(i);
  }
  return -1;
}

TRemoteFAT::TRemoteFAT(const char* path) : path_(path) { Load(); }

TRemoteFAT::~TRemoteFAT() { Save(); }

// An unknown key gets a new empty directory, so the result is never null. The pointer stays good
// as the list grows, because the vector holds owning pointers and not the directories themselves.
TRemoteDirectory* TRemoteFAT::RemoteDirectoryRecord(const char* key) {
  for (const std::unique_ptr<TRemoteDirectory>& directory : directories_) {
    if (directory->Name() == key) return directory.get();
  }
  directories_.push_back(std::make_unique<TRemoteDirectory>(key, true));
  return directories_.back().get();
}

void TRemoteFAT::Load() {
  for (const std::string& section : ReadFatNames(nullptr, path_.c_str())) {
    auto directory = std::make_unique<TRemoteDirectory>(section.c_str(), true);
    for (const auto& [key, value] : platform::ReadIniSection(section.c_str(), path_.c_str())) {
      uint32_t size = 0;
      uint32_t checksum = 0;
      ParseValue(value, &size, &checksum);
      directory->Add(std::make_unique<TRemoteFileRecord>(key.c_str(), true, size, checksum));
    }
    // Add has marked the directory as changed; without this, Save would write back every section
    // with entries, though nobody had edited it.
    directory->ClearChanged();
    directories_.push_back(std::move(directory));
  }
}

void TRemoteFAT::Save() const {
  std::vector<platform::IniChange> changes;
  for (const std::unique_ptr<TRemoteDirectory>& directory : directories_) {
    if (!directory->Changed()) continue;
    const std::string& section = directory->Name();
    // Keys in the file that have no record are queued without a value, as removals; otherwise a
    // file taken out by Remove would be back at the next Load. With a and b in the file and
    // records b and c, a is removed and b and c are written.
    for (const std::string& key : ReadFatNames(section.c_str(), path_.c_str())) {
      if (directory->Find(key) < 0) changes.push_back({section, key, std::nullopt});
    }
    for (const std::unique_ptr<TRemoteFileRecord>& record : directory->Records()) {
      // A record whose name cannot serve as an INI key is left out, so it is lost once the table
      // is destroyed.
      if (platform::IsStorableIniKey(record->Name())) changes.push_back({section, record->Name(), FormatValue(*record)});
    }
  }
  // The changes of all directories go out in one call. The changed marks stay set, so a second
  // Save would write the same directories again.
  platform::WriteIniStrings(changes, path_.c_str());
}
