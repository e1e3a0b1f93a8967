// The settings sheets of the control center (POP3, FTP, dial-up, schedule):
// entering one loads its fields from the stores and sets the placeholders;
// leaving it removes them and, when something was changed, saves every
// field of the sheet. A value the settings store refuses is told, not
// dropped silently.
#pragma once

#include <QString>

#include "app/control_center/property_sheet.h"
#include "app/control_center/setting_fields.h"

class QFormLayout;

class TSettingsSheet : public TPropertySheet {
 public:
  void Enter(QTreeWidgetItem* node) final;
  bool Leave(QTreeWidgetItem* node) final;

 protected:
  TSettingsSheet(TControlCenter& center, const char* name, const QString& heading);

  QFormLayout* Form() const { return form_; }
  // A field of a text setting (masked for a password); a change marks the
  // sheet modified.
  QLineEdit* AddText(const char* name, const QString& label, const QString& hint, const char* key,
                     bool masked = false);
  // A box of a flag setting (inverted: checked means the flag is clear); a
  // click marks the sheet modified.
  QCheckBox* AddFlag(const char* name, const QString& text, const char* key, bool inverted = false);
  // A line of smaller text under the last row.
  void AddNote(const QString& note);

  // What a sheet loads and saves beyond its bound fields: Load runs after
  // the bound fields loaded and before the placeholders are set, Loaded
  // after them; Save after the bound fields were stored.
  virtual void Load() {}
  virtual void Loaded() {}
  virtual void Save() {}
  SettingFields& Fields() { return fields_; }

 private:
  QFormLayout* form_;
  SettingFields fields_;
};
