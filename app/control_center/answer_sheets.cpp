/*
 * Shows and edits the answers of a survey question. The sheets keep no file open between calls:
 * each operation finds the question by the label of its tree node, opens it, takes the answer by
 * the index stored in the answer's node, and closes both on return. A new answer goes into the
 * question file first and into the tree second, since its node carries the index the file gave it.
 */
#include "app/control_center/answer_sheets.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "app/control_center/content_handles.h"
#include "app/control_center/control_center.h"
#include "app/control_center/field_hints.h"
#include "app/control_center/new_item_names.h"
#include "app/control_center/node_kinds.h"
#include "app/text_convert.h"

namespace {

constexpr int32_t kHueStep = 75;

// The question file an answers container or an answer belongs to.
HeldQuestion OpenQuestionOf(TControlCenter& center, QTreeWidgetItem* answers) {
  // Takes the container node, so a caller with an answer node passes that node's parent. The
  // parent of the container is the question, whose label is its name.
  return OpenQuestion(ToCp1252(answers->parent()->text(0)), center.DataFolder());
}

}  // namespace

QString VotePercentage(int32_t votes, int32_t total) {
  if (total == 0) return QStringLiteral("N/A");
  // Widened before multiplying, since above 21,474,836 votes the product would pass the 32-bit
  // range. The division drops the rest: 2 of 3 gives 66.
  return QString::number(static_cast<int64_t>(votes) * 100 / total);
}

TAnswersSheet::TAnswersSheet(TControlCenter& center) : TPropertySheet(center) {
  setObjectName(QStringLiteral("AnswersSheet"));
  SetPopupMenu(center.NewMenu());
  auto* form = new QFormLayout;
  count_ = AddShownValue(form, "AnswerCountEdit", QStringLiteral("Number of answers:"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addStretch();
}

void TAnswersSheet::Enter(QTreeWidgetItem* node) {
  // When the last answer is deleted, this container is entered while the answer's node still hangs
  // under it; the correction of -1 then turns 1 into 0.
  count_->setText(QString::number(node->childCount() + Center().CountCorrection()));
  ShowPlaceholders(this);
  Center().NewButton()->setEnabled(true);
}

bool TAnswersSheet::Leave(QTreeWidgetItem*) {
  Center().NewButton()->setEnabled(false);
  return true;
}

void TAnswersSheet::Command(QTreeWidgetItem* node, CommandSource source) {
  if (source == CommandSource::kNewButton) NewAnswer(Center(), node);
}

TAnswerSheet::TAnswerSheet(TControlCenter& center) : TItemSheet(center) {
  setObjectName(QStringLiteral("AnswerSheet"));
  SetPopupMenu(center.ItemMenu());
  auto* form = new QFormLayout;
  name_ = AddEdit(form, "AnswerNameEdit", QStringLiteral("Answer:"), QStringLiteral("Name of answer (required)"));
  votes_ = AddEdit(form, "AnswerVoteCountEdit", QStringLiteral("Vote count:"), QString());
  percentage_ = AddShownValue(form, "AnswerVotePercentageEdit", QStringLiteral("Percentage:"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addStretch();
  WatchNameEdit(name_);
  WatchEdit(votes_);
}

bool TAnswerSheet::Load(QTreeWidgetItem* node) {
  // Cleared first, so a failed load keeps no name from an earlier answer.
  old_name_.clear();
  HeldQuestion question = OpenQuestionOf(Center(), node->parent());
  HeldAnswer answer(question ? _OpenAnswer(node::DataOf(node), question.get()) : nullptr);
  if (!answer) return false;
  old_name_ = FromCp1252(answer->String("SUBJECT"));
  name_->setText(old_name_);
  const int32_t votes = answer->Number("Vote Count");
  votes_->setText(QString::number(votes));
  percentage_->setText(VotePercentage(votes, question->Number("Total Vote Count")));
  return true;
}

bool TAnswerSheet::Save(QTreeWidgetItem* node) {
  HeldQuestion question = OpenQuestionOf(Center(), node->parent());
  HeldAnswer answer(question ? _OpenAnswer(node::DataOf(node), question.get()) : nullptr);
  if (!answer) return false;
  answer->Number("Vote Count", NumberOrZero(votes_->text()));
  // Refused for any name an answer of the question has, ignoring case, its
  // own included: an unchanged name simply stays.
  if (_RenameAnswer(answer.get(), question.get(), ToCp1252(name_->text()).c_str()) == 0) name_->setText(old_name_);
  return true;
}

QString TAnswerSheet::Description() const { return QStringLiteral("the answer \"") + old_name_ + QStringLiteral("\""); }

void TAnswerSheet::NewItem(QTreeWidgetItem* node) { NewAnswer(Center(), node->parent()); }

bool TAnswerSheet::RemoveItem(QTreeWidgetItem* node) {
  HeldQuestion question = OpenQuestionOf(Center(), node->parent());
  return question && _RemoveAnswer(node::DataOf(node), question.get()) != 0;
}

void NewAnswer(TControlCenter& center, QTreeWidgetItem* answers) {
  answers->setExpanded(true);
  std::string name;
  int32_t index = 0;
  {
    // Held only to the end of this block: the label edit below selects the new node, whose sheet
    // opens the same question again.
    HeldQuestion question = OpenQuestionOf(center, answers);
    if (!question) return;
    name = UnusedName("New Answer", "New Answer", [&question](const std::string& candidate) {
      return _FindAnswer(question.get(), candidate.c_str()) != 0;
    });
    const int32_t hue = question->Number("Next Hue");
    // Moved on before the insertion: with 75 stored, this answer is coloured by 75 and 150 waits
    // for the next one.
    question->Number("Next Hue", hue + kHueStep);
    HeldAnswer answer(_OpenAnswer(0, nullptr));
    if (!answer) return;
    answer->String("Subject", name.c_str());
    answer->Number("Color", HueToColor(hue));
    index = static_cast<int32_t>(_InsertAnswer(answer.get(), question.get()));
  }
  // An index of 0 means nothing was inserted, so no node is made.
  if (index == 0) return;
  center.StartLabelEdit(TControlCenter::AddItemNode(answers, node::kAnswer, FromCp1252(name), index));
}
