// The sheet of one forum message: sender, subject and body. New replies to
// the message, rename changes its subject, delete removes it (its replies
// stay in the forum; their nodes go with it until the tree is read again).
#pragma once

#include <QString>

#include "app/control_center/item_sheet.h"

class QPlainTextEdit;

class TMessageSheet : public TItemSheet {
 public:
  explicit TMessageSheet(TControlCenter& center);

 protected:
  bool Load(QTreeWidgetItem* node) override;
  bool Save(QTreeWidgetItem* node) override;
  QString Description() const override;
  QString LoadedName() const override { return old_subject_; }
  QLineEdit* NameField() const override { return subject_; }
  void NewItem(QTreeWidgetItem* node) override;
  bool RemoveItem(QTreeWidgetItem* node) override;

 private:
  QLineEdit* from_;
  QLineEdit* subject_;
  QPlainTextEdit* text_;
  QString old_subject_;
};

// The messages container's New: a message "New message" from the
// program's own address, at the top of the list, its label in editing.
void NewMessage(TControlCenter& center);
// A reply to the message of `node`: "Re: " + its subject (kept as it is
// when it already begins with "Re:", in any case), below the message.
void ReplyToMessage(TControlCenter& center, QTreeWidgetItem* node);
