/*
 * Copies values between widgets and the settings store in the order the fields were added,
 * converting texts between Windows-1252 and QString on the way.
 */
#include "app/control_center/setting_fields.h"

#include <brontel/setup.h>

#include <QCheckBox>
#include <QLineEdit>

#include "app/text_convert.h"

void SettingFields::Load(TSetup& setup) const {
  for (const Text& text : texts_) text.field->setText(FromCp1252(setup.String(text.key)));
  for (const Flag& flag : flags_) flag.box->setChecked((setup.Integer(flag.key) != 0) != flag.inverted);
}

std::vector<const char*> SettingFields::Save(TSetup& setup) const {
  std::vector<const char*> refused;
  for (const Text& text : texts_) {
    if (setup.String(text.key, ToCp1252(text.field->text()).c_str()) != 1) refused.push_back(text.key);
  }
  for (const Flag& flag : flags_) {
    // The inequality undoes the one in Load: a checked inverted box gives true != true, so 0 is
    // stored.
    if (setup.Integer(flag.key, flag.box->isChecked() != flag.inverted ? 1 : 0) != 1) refused.push_back(flag.key);
  }
  return refused;
}
