/*
 * Runs the sheets of the messages, sites and survey containers on one shared base. Entering fills
 * the item count, then the values a subclass loads itself, then the flags and the list pages;
 * leaving a modified sheet saves them in that order and reports the refused settings together.
 * Subclasses add their rows in their constructors and decide what New creates. Entering enables
 * the New button and leaving disables it again.
 */
#include "app/control_center/container_sheets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "app/control_center/content_handles.h"
#include "app/control_center/control_center.h"
#include "app/control_center/field_hints.h"
#include "app/control_center/link_sheet.h"
#include "app/control_center/message_sheet.h"
#include "app/control_center/question_sheet.h"

namespace {

constexpr int kFewestMessages = 5;
constexpr int kMostMessages = 9999;
constexpr int kDefaultMessages = 20;

}  // namespace

TContainerSheet::TContainerSheet(TControlCenter& center, const char* name, const char* count_label,
                                 const char* count_name)
    : TPropertySheet(center) {
  setObjectName(QString::fromLatin1(name));
  SetPopupMenu(center.NewMenu());
  form_ = new QFormLayout;
  // The count is the form's first row; subclass constructors run after this one and append theirs
  // below it.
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

void TContainerSheet::AddFlag(const char* name, const QString& text, const char* key) {
  auto* box = new QCheckBox(text, this);
  box->setObjectName(QString::fromLatin1(name));
  form_->addRow(box);
  WatchCheckBox(box);
  fields_.AddFlag(box, key);
}

void TContainerSheet::Enter(QTreeWidgetItem* node) {
  // Deleting the only item enters this sheet before the item's node is gone, and the correction
  // makes the count 0 at once.
  count_->setText(QString::number(node->childCount() + Center().CountCorrection()));
  Load();
  fields_.Load(Center().Setup());
  for (const auto& page : pages_) page->Load();
  ShowPlaceholders(this);
  Center().NewButton()->setEnabled(true);
}

bool TContainerSheet::Leave(QTreeWidgetItem*) {
  // Undoes the placeholders shown on entering before any field is read for saving.
  RemovePlaceholders(this);
  if (Modified()) {
    Save();
    std::vector<const char*> refused = fields_.Save(Center().Setup());
    for (const auto& page : pages_) {
      // A refused page does not stop the loop: its key joins the refused flags, and the next page
      // is still saved.
      if (!page->Save()) refused.push_back(page->Key());
    }
    TellRefused(refused);
  }
  Center().NewButton()->setEnabled(false);
  // Refused settings are reported but never hold the user on this sheet.
  return true;
}

void TContainerSheet::Command(QTreeWidgetItem*, CommandSource source) {
  // Other sources, such as Delete pressed in the tree, are ignored: a container itself cannot be
  // removed.
  if (source == CommandSource::kNewButton) NewItem();
}

TMessagesSheet::TMessagesSheet(TControlCenter& center)
    : TContainerSheet(center, "MessagesSheet", "Number of messages:", "MessageCountEdit") {
  limit_ = new QSpinBox(this);
  limit_->setObjectName(QStringLiteral("MaxMessageCountEdit"));
  limit_->setRange(kFewestMessages, kMostMessages);
  // Stays on show while no forum has been read. It is set before the signal is connected, so it
  // marks no change.
  limit_->setValue(kDefaultMessages);
  Form()->addRow(QStringLiteral("&Maximum number of message:"), limit_);
  auto* note = new QLabel(QStringLiteral("(before old ones are removed)"), this);
  Form()->addRow(QString(), note);
  connect(limit_, &QSpinBox::valueChanged, this, [this] { SetModified(true); });
  AddFlag("AllowForumAttachmentCheckBox", QStringLiteral("Save file attached to message"), "Allow attachment - Forum");
  AddListPage(QStringLiteral("HTML file with list of messages:"), "HTML File - Message list", "qv_messages.htm",
              "CreateMessagesListHTMLFileCheckBox", "MessagesListHTMLFilenameEdit", "ViewMessagesListHTMLFile");
}

void TMessagesSheet::NewItem() { NewMessage(Center()); }

void TMessagesSheet::Load() {
  HeldForum forum = OpenTheForum(Center().DataFolder());
  forum_read_ = forum != nullptr;
  // The box holds the value to its range, so a stored 3 shows as 5; the forum keeps its 3 until a
  // modified sheet is saved.
  if (forum_read_) limit_->setValue(forum->Number("Max Message Count"));
}

void TMessagesSheet::Save() {
  if (!forum_read_) return;  // what it shows is not the forum's
  HeldForum forum = OpenTheForum(Center().DataFolder());
  // The forum is opened anew, since loading closed it. The limit lives in the forum file and not
  // in the setup, so a failure gets its own message instead of joining the refused settings.
  if (!forum || forum->Number("Max Message Count", limit_->value()) != 1) {
    Center().ShowError(QStringLiteral("Cannot save the maximum number of messages: the forum is in use."));
  }
}

TLinksSheet::TLinksSheet(TControlCenter& center)
    : TContainerSheet(center, "LinksSheet", "Number of sites:", "LinkCountEdit") {
  AddListPage(QStringLiteral("HTML file with list of sites:"), "HTML File - Resource list", "qv_sites.htm",
              "CreateLinksListHTMLFileCheckBox", "LinksListHTMLFilenameEdit", "ViewLinksListHTMLFile");
}

void TLinksSheet::NewItem() { NewLink(Center()); }

TQuestionsSheet::TQuestionsSheet(TControlCenter& center)
    : TContainerSheet(center, "QuestionsSheet", "Number of survey questions:", "QuestionCountEdit") {
  AddFlag("SaveAddressCheckBox", QStringLiteral("Save e-mail address of respondents"), "Save Voter Address");
  AddListPage(QStringLiteral("HTML file with questions:"), "HTML File - Question list", "qv_questions.htm",
              "CreateQuestionsListHTMLFileCheckBox", "QuestionsListHTMLFilenameEdit", "ViewQuestionsListHTMLFile");
  // One container feeds two pages here, each with its own key, box and file name, so either can be
  // made without the other.
  AddListPage(QStringLiteral("HTML file with results:"), "HTML File - Answer list", "qv_results.htm",
              "CreateAnswersListHTMLFileCheckBox", "AnswersListHTMLFilenameEdit", "ViewAnswersListHTMLFile");
}

void TQuestionsSheet::NewItem() { NewQuestion(Center()); }
