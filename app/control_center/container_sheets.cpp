#include "app/control_center/container_sheets.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "app/control_center/control_center.h"
#include "app/control_center/field_hints.h"
#include "app/control_center/link_sheet.h"
#include "app/control_center/message_sheet.h"
#include "app/control_center/question_sheet.h"

TContainerSheet::TContainerSheet(TControlCenter& center, const char* name, const char* count_label,
                                 const char* count_name)
    : TPropertySheet(center) {
  setObjectName(QString::fromLatin1(name));
  SetPopupMenu(center.NewMenu());
  form_ = new QFormLayout;
  count_ = AddShownValue(form_, count_name, QString::fromLatin1(count_label));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form_);
  layout->addStretch();
}

void TContainerSheet::AddListPage(const QString& label, const char* key, const char* default_name,
                                  const char* box_name, const char* field_name, const char* view_name) {
  pages_.push_back(std::make_unique<ListPageRow>(Center(), *this, form_, label, key, default_name, box_name,
                                                 field_name, view_name));
}

void TContainerSheet::Enter(QTreeWidgetItem* node) {
  count_->setText(QString::number(node->childCount() + Center().CountCorrection()));
  for (const auto& page : pages_) page->Load();
  ShowPlaceholders(this);
  Center().NewButton()->setEnabled(true);
}

bool TContainerSheet::Leave(QTreeWidgetItem*) {
  RemovePlaceholders(this);
  if (Modified()) {
    for (const auto& page : pages_) page->Save();
  }
  Center().NewButton()->setEnabled(false);
  return true;
}

void TContainerSheet::Command(QTreeWidgetItem*, CommandSource source) {
  if (source == CommandSource::kNewButton) NewItem();
}

TMessagesSheet::TMessagesSheet(TControlCenter& center)
    : TContainerSheet(center, "MessagesSheet", "Number of messages:", "MessageCountEdit") {
  AddListPage(QStringLiteral("HTML file with list of messages:"), "HTML File - Message list", "qv_messages.htm",
              "CreateMessagesListHTMLFileCheckBox", "MessagesListHTMLFilenameEdit", "ViewMessagesListHTMLFile");
}

void TMessagesSheet::NewItem() { NewMessage(Center()); }

TLinksSheet::TLinksSheet(TControlCenter& center)
    : TContainerSheet(center, "LinksSheet", "Number of sites:", "LinkCountEdit") {
  AddListPage(QStringLiteral("HTML file with list of sites:"), "HTML File - Resource list", "qv_sites.htm",
              "CreateLinksListHTMLFileCheckBox", "LinksListHTMLFilenameEdit", "ViewLinksListHTMLFile");
}

void TLinksSheet::NewItem() { NewLink(Center()); }

TQuestionsSheet::TQuestionsSheet(TControlCenter& center)
    : TContainerSheet(center, "QuestionsSheet", "Number of survey questions:", "QuestionCountEdit") {
  AddListPage(QStringLiteral("HTML file with questions:"), "HTML File - Question list", "qv_questions.htm",
              "CreateQuestionsListHTMLFileCheckBox", "QuestionsListHTMLFilenameEdit", "ViewQuestionsListHTMLFile");
  AddListPage(QStringLiteral("HTML file with results:"), "HTML File - Answer list", "qv_results.htm",
              "CreateAnswersListHTMLFileCheckBox", "AnswersListHTMLFilenameEdit", "ViewAnswersListHTMLFile");
}

void TQuestionsSheet::NewItem() { NewQuestion(Center()); }

TSettingsGroupSheet::TSettingsGroupSheet(TControlCenter& center, const char* name, const char* heading)
    : TPropertySheet(center) {
  setObjectName(QString::fromLatin1(name));
  auto* title = new QLabel(QString::fromLatin1(heading), this);
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addStretch();
}
