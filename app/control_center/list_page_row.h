// One list page a container sheet offers: "Create" (whether the page
// generator makes it), the page's file name and "View", which previews it.
// The page rule: an empty setting means the page is not made; the field
// then shows the default name greyed and View is unavailable.
#pragma once

#include <QString>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class TControlCenter;
class TPropertySheet;

class ListPageRow {
 public:
  // Adds the row to `form` of `sheet`; the setting `key`, `default_name`
  // when it is not made. Names are the controls' object names.
  ListPageRow(TControlCenter& center, TPropertySheet& sheet, QFormLayout* form, const QString& label,
              const char* key, const char* default_name, const char* box_name, const char* field_name,
              const char* view_name);

  // The page rule on entry: from the setting.
  void Load();
  // On leave of a modified sheet: the field's name, or "" when not made.
  // False when the store refused it.
  bool Save();
  const char* Key() const { return key_; }

 private:
  // The field and View follow "Create"; View also waits for a preview.
  void Follow();

  TControlCenter& center_;
  const char* key_;
  const char* default_name_;
  QCheckBox* create_;
  QLineEdit* name_;
  QPushButton* view_;
};
