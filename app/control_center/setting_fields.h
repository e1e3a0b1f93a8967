// Fields of a sheet bound to settings: each loads its value from the
// settings store when the sheet is entered and stores it when a modified
// sheet is left. Texts go as they are (the store scrambles password keys in
// its file); flags as 1 and 0, inverted for boxes that ask the opposite.
#pragma once

#include <vector>

class QCheckBox;
class QLineEdit;
class TSetup;

class SettingFields {
 public:
  void AddText(QLineEdit* field, const char* key) { texts_.push_back({field, key}); }
  void AddFlag(QCheckBox* box, const char* key, bool inverted = false) { flags_.push_back({box, key, inverted}); }

  void Load(TSetup& setup) const;
  // The keys the store refused (a text too long for the file, for one).
  std::vector<const char*> Save(TSetup& setup) const;

 private:
  struct Text {
    QLineEdit* field;
    const char* key;
  };
  struct Flag {
    QCheckBox* box;
    const char* key;
    bool inverted;
  };
  std::vector<Text> texts_;
  std::vector<Flag> flags_;
};
