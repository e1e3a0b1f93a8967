// The sheet of one link of the resource list: its name, address and
// summary. New adds a link, rename changes its name, delete removes it.
#pragma once

#include <QString>

#include "app/control_center/item_sheet.h"

class QPlainTextEdit;

class TLinkSheet : public TItemSheet {
 public:
  explicit TLinkSheet(TControlCenter& center);

 protected:
  bool Load(QTreeWidgetItem* node) override;
  bool Save(QTreeWidgetItem* node) override;
  QString Description() const override;
  QString LoadedName() const override { return old_name_; }
  QLineEdit* NameField() const override { return name_; }
  void NewItem(QTreeWidgetItem* node) override;
  bool RemoveItem(QTreeWidgetItem* node) override;

 private:
  QLineEdit* name_;
  QLineEdit* address_;
  QPlainTextEdit* summary_;
  QString old_name_;
};

// A new link "New Site", or "New Site (2)", ... when that name is taken, so
// a second new link never replaces the first; its label in editing.
void NewLink(TControlCenter& center);
