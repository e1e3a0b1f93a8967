// The sheet of one survey question (a question file of the data folder):
// its name, which is also its file's name, and its overall vote count. New
// adds a question, rename renames the file, delete removes the file with
// its answers.
#pragma once

#include <QString>

#include "app/control_center/item_sheet.h"

class TQuestionSheet : public TItemSheet {
 public:
  explicit TQuestionSheet(TControlCenter& center);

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
  QLineEdit* total_count_;
  QString old_name_;
};

// A question name is valid without two blanks in a row and without any of
// "<", ">", "!", "*", "\" and "/".
bool IsValidQuestionName(const QString& name);

// A new question file "New Question", or "New question (2)", ... when such
// a file exists, for 100 messages; its node last in the survey container,
// its label in editing.
void NewQuestion(TControlCenter& center);
