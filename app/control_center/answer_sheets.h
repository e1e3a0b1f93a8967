// The answers of a survey question: the "Answers" container with their
// count, and the sheet of one answer with its name, votes and share of the
// question's overall vote count.
#pragma once

#include <QString>

#include "app/control_center/item_sheet.h"

class TAnswersSheet : public TPropertySheet {
 public:
  explicit TAnswersSheet(TControlCenter& center);

  void Enter(QTreeWidgetItem* node) override;
  bool Leave(QTreeWidgetItem* node) override;
  void Command(QTreeWidgetItem* node, CommandSource source) override;

 private:
  QLineEdit* count_;
};

class TAnswerSheet : public TItemSheet {
 public:
  explicit TAnswerSheet(TControlCenter& center);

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
  QLineEdit* votes_;
  QLineEdit* percentage_;
  QString old_name_;
};

// votes * 100 / total in whole numbers, or "N/A" for a total of 0.
QString VotePercentage(int32_t votes, int32_t total);

// A new answer of the question of `answers` (its answers container):
// "New Answer", or "New Answer (2)", ... when the question has that answer,
// coloured by the question's next hue, which moves on by 75 degrees; its
// label in editing.
void NewAnswer(TControlCenter& center, QTreeWidgetItem* answers);
