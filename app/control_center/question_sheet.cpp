/*
 * Shows and saves a survey question whose file is named after it, and creates and deletes such
 * files. Load keeps the name found in the file as old_name_; Save finds the file by that name,
 * renames it when the edit differs, and then writes the vote count under whichever name the file
 * ended up with.
 */
#include "app/control_center/question_sheet.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "app/control_center/content_handles.h"
#include "app/control_center/content_loader.h"
#include "app/control_center/control_center.h"
#include "app/control_center/field_hints.h"
#include "app/control_center/new_item_names.h"
#include "app/control_center/node_kinds.h"
#include "app/text_convert.h"

namespace {

constexpr char kQuestionExtension[] = ".ztg";
constexpr int32_t kQuestionMessages = 100;

}  // namespace

// "Yes or no?" is valid; "Yes/no" is not, nor is "Yes  or no" with its two blanks.
bool IsValidQuestionName(const QString& name) {
  for (const char* bad : {"  ", "<", ">", "!", "*", "\\", "/"}) {
    if (name.contains(QLatin1String(bad))) return false;
  }
  return true;
}

TQuestionSheet::TQuestionSheet(TControlCenter& center) : TItemSheet(center) {
  setObjectName(QStringLiteral("QuestionSheet"));
  SetPopupMenu(center.ItemMenu());
  auto* form = new QFormLayout;
  name_ = AddEdit(form, "QuestionNameEdit", QStringLiteral("&Question:"),
                  QStringLiteral("Name of question (required)"));
  total_count_ = AddEdit(form, "QuestionTotalCountEdit", QStringLiteral("Overall vote count:"), QString());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addStretch();
  // Connected before the sorting below: Qt calls slots in the order of connection, so the node has
  // its new label when its container is sorted.
  WatchNameEdit(name_);
  WatchEdit(total_count_);
  // The survey container stays sorted as the name changes.
  connect(name_, &QLineEdit::textChanged, this, [this, &center] {
    if (ShowsPlaceholder(name_)) return;
    SortChildren(center.TopNode(node::kQuestions));
    ShowValidity(name_, IsValidQuestionName(name_->text()));
  });
}

bool TQuestionSheet::Load(QTreeWidgetItem* node) {
  // Cleared first, so a failed load leaves no name of an earlier question behind.
  old_name_.clear();
  HeldQuestion question = OpenQuestion(ToCp1252(node->text(0)), Center().DataFolder());
  if (!question) return false;
  old_name_ = FromCp1252(question->String("Name"));
  name_->setText(old_name_);
  total_count_->setText(QString::number(question->Number("Total Vote Count")));
  return true;
}

bool TQuestionSheet::Save(QTreeWidgetItem*) {
  const std::string folder = Center().DataFolder();
  const std::string old_name = ToCp1252(old_name_);
  // The file must be free before anything changes.
  if (!OpenQuestion(old_name, folder)) return false;
  const QString new_name = name_->text();
  if (new_name != old_name_ &&
      _RenameSurveyQuestion(old_name.c_str(), ToCp1252(new_name).c_str(), folder.c_str()) == 0) {
    Center().ShowError(QStringLiteral("Cannot rename ") + old_name_ + QStringLiteral(" to ") + new_name);
    // Setting the text also runs the name watcher, which puts the current node's label back.
    name_->setText(old_name_);
  }
  // After a rename from "A" to "B" this opens "B"; after a refused one it opens "A" again, so the
  // count is saved either way.
  if (HeldQuestion question = OpenQuestion(ToCp1252(name_->text()), folder)) {
    question->Number("Total Vote Count", NumberOrZero(total_count_->text()));
  }
  return true;
}

QString TQuestionSheet::Description() const {
  return QStringLiteral("the question \"") + old_name_ + QStringLiteral("\"");
}

void TQuestionSheet::NewItem(QTreeWidgetItem*) { NewQuestion(Center()); }

bool TQuestionSheet::RemoveItem(QTreeWidgetItem* node) {
  return _DeleteSurveyQuestion(ToCp1252(node->text(0)).c_str(), Center().DataFolder().c_str()) != 0;
}

void NewQuestion(TControlCenter& center) {
  QTreeWidgetItem* questions = center.TopNode(node::kQuestions);
  questions->setExpanded(true);
  const std::string folder = center.DataFolder();
  const std::string name = UnusedName("New Question", "New question", [&folder](const std::string& candidate) {
    return QFileInfo::exists(QString::fromLocal8Bit(folder + candidate + kQuestionExtension));
  });
  {
    // The inner block ends the handle's life before the node is added and its label edited.
    HeldQuestion question(_CreateSurveyQuestion(name.c_str(), folder.c_str()));
    if (!question) return;
    question->Number("Max Message Count", kQuestionMessages);
  }
  AddQuestionNode(center, name.c_str());
  center.StartLabelEdit(questions->child(questions->childCount() - 1));
}
