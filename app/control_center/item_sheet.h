// The sheets of content items (a message, a link, a survey question, an
// answer): what they share of the sheet protocol.
// - Enter empties the fields, loads the item and sets the placeholders; an
//   item that cannot be read leaves the sheet disabled, since nothing typed
//   there could be saved. New becomes available.
// - Leave saves a modified item. When its content file cannot be opened
//   (held by a page preview, for instance) the user chooses between staying
//   on the item, which keeps the changes, and discarding them (the node's
//   label then shows the stored name again); the changes are never dropped
//   unasked. New is unavailable again.
// - Commands: New makes an item (NewItem), rename puts the new name into
//   the name field, delete removes the item (RemoveItem) and its node.
#pragma once

#include <QString>

#include "app/control_center/property_sheet.h"

class TMail;

class TItemSheet : public TPropertySheet {
 public:
  using TPropertySheet::TPropertySheet;

  void Enter(QTreeWidgetItem* node) final;
  bool Leave(QTreeWidgetItem* node) final;
  void Command(QTreeWidgetItem* node, CommandSource source) final;
  bool RenameTest(QTreeWidgetItem* node, CommandSource source) final;

 protected:
  // Fills the (emptied) fields from the node's item; false when it cannot
  // be opened.
  virtual bool Load(QTreeWidgetItem* node) = 0;
  // Writes the fields into the node's item; false, writing nothing, when
  // the item cannot be opened.
  virtual bool Save(QTreeWidgetItem* node) = 0;
  // The item as the user knows it ("the message "Hello"").
  virtual QString Description() const = 0;
  // The item's name as it was loaded (and is stored).
  virtual QString LoadedName() const = 0;
  virtual QLineEdit* NameField() const = 0;
  virtual void NewItem(QTreeWidgetItem* node) = 0;
  // Removes the node's item from its content file; true when it went.
  virtual bool RemoveItem(QTreeWidgetItem* node) = 0;

  // Writes the memo into the item's body when it was changed (the body
  // becomes plain text).
  static void SaveBody(QPlainTextEdit* memo, TMail& item);

 private:
  bool loaded_ = false;
};
