/*
 * Edits one forum message and creates new ones, either at the top level or as replies. The sheet
 * finds its message by the index in the tree node and opens the forum anew for each load, save or
 * removal. NewMessage and ReplyToMessage share InsertNewMessage, which stores the message and
 * returns the index that the new node then carries. The subject serves as the item's name, so it
 * is saved through a rename.
 */
#include "app/control_center/message_sheet.h"

#include <brontel/setup.h>

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "app/control_center/body_memo.h"
#include "app/control_center/content_handles.h"
#include "app/control_center/control_center.h"
#include "app/control_center/node_kinds.h"
#include "app/text_convert.h"

namespace {

// A new message from the program's own address, inserted into the forum;
// its index, 0 when the forum or the message could not be made.
int32_t InsertNewMessage(TControlCenter& center, const QString& subject, int32_t replied_to) {
  // Both handles end with this function, so the callers add the node and start label editing with
  // the forum no longer held here.
  HeldForum forum = OpenTheForum(center.DataFolder());
  if (!forum) return 0;
  // Index 0 without a forum gives a fresh message, which joins the forum only through
  // _InsertMessage below.
  HeldMessage message(_OpenMessage(0, nullptr));
  if (!message) return 0;
  message->String("Subject", ToCp1252(subject).c_str());
  message->String("From", center.Setup().String("E-mail Address"));
  // The index of the message replied to; 0 marks a message at the top level, which gets no "LINK
  // ID".
  if (replied_to != 0) message->Number("LINK ID", replied_to);
  return static_cast<int32_t>(_InsertMessage(message.get(), forum.get()));
}

QString ReplySubject(const QString& subject) {
  // "Hello" becomes "Re: Hello", while "RE: Hello" is kept, so a chain of replies does not pile up
  // prefixes.
  if (subject.startsWith(QStringLiteral("Re:"), Qt::CaseInsensitive)) return subject;
  return QStringLiteral("Re: ") + subject;
}

}  // namespace

TMessageSheet::TMessageSheet(TControlCenter& center) : TItemSheet(center) {
  setObjectName(QStringLiteral("MessageSheet"));
  SetPopupMenu(center.MessageMenu());
  auto* form = new QFormLayout;
  from_ = AddEdit(form, "MessageFromEdit", QStringLiteral("&From:"),
                  QStringLiteral("Name and/or e-mail address of sender (optional)"));
  subject_ = AddEdit(form, "MessageSubjectEdit", QStringLiteral("&Subject:"),
                     QStringLiteral("Subject of message (optional)"));
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("MessageTextMemo"));
  // Long lines run on sideways, so a line in the memo is a line of the body.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFont(QStringLiteral("Times New Roman"), 11));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(text_, 1);
  WatchEdit(from_);
  WatchNameEdit(subject_);
  WatchMemo(text_);
}

bool TMessageSheet::Load(QTreeWidgetItem* node) {
  // Cleared first, so that after a failed load LoadedName does not return the previous message's
  // subject.
  old_subject_.clear();
  HeldForum forum = OpenTheForum(Center().DataFolder());
  HeldMessage message(forum ? _OpenMessage(node::DataOf(node), forum.get()) : nullptr);
  if (!message) return false;
  from_->setText(FromCp1252(message->String("FROM")));
  old_subject_ = FromCp1252(message->String("SUBJECT"));
  subject_->setText(old_subject_);
  LoadBodyMemo(*text_, *message);
  return true;
}

bool TMessageSheet::Save(QTreeWidgetItem* node) {
  HeldForum forum = OpenTheForum(Center().DataFolder());
  HeldMessage message(forum ? _OpenMessage(node::DataOf(node), forum.get()) : nullptr);
  if (!message) return false;
  message->String("FROM", ToCp1252(from_->text()).c_str());
  // A refused rename (0) restores only the subject; sender and body are saved all the same.
  if (_RenameMessage(message.get(), forum.get(), ToCp1252(subject_->text()).c_str()) == 0) {
    subject_->setText(old_subject_);  // the label follows
  }
  SaveBody(text_, *message);
  return true;
}

QString TMessageSheet::Description() const {
  return QStringLiteral("the message \"") + subject_->text() + QStringLiteral("\"");
}

// On a message, New means a reply to it; a message at the top level comes from NewMessage.
void TMessageSheet::NewItem(QTreeWidgetItem* node) { ReplyToMessage(Center(), node); }

bool TMessageSheet::RemoveItem(QTreeWidgetItem* node) {
  HeldForum forum = OpenTheForum(Center().DataFolder());
  return forum && _RemoveMessage(node::DataOf(node), forum.get()) != 0;
}

void NewMessage(TControlCenter& center) {
  center.TopNode(node::kMessages)->setExpanded(true);
  const QString subject = QStringLiteral("New message");
  const int32_t index = InsertNewMessage(center, subject, 0);
  // Without an index there is nothing a node could refer to, so the tree gains none.
  if (index == 0) return;
  center.StartLabelEdit(center.AddMessageNode(subject, index, 0));
}

void ReplyToMessage(TControlCenter& center, QTreeWidgetItem* node) {
  // The subject is taken from the node's label, so the original message need not be opened for it.
  const QString subject = ReplySubject(node->text(0));
  const int32_t index = InsertNewMessage(center, subject, node::DataOf(node));
  if (index == 0) return;
  // Expanded only once the reply exists, so that its node is in view when label editing starts.
  node->setExpanded(true);
  center.StartLabelEdit(center.AddMessageNode(subject, index, node::DataOf(node)));
}
