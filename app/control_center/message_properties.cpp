/*
 * Shows the stored properties of one forum message in read-only fields. SetMessage only records
 * which message is meant, and showing the dialog then reads it through FillFields, so SetMessage
 * has to come before the dialog is shown. Forum and message are opened for the length of one fill
 * and released when it returns. One dialog can thus serve many messages in turn.
 */
#include "app/control_center/message_properties.h"

#include <brontel/content.h>
#include <brontel/setup.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/control_center/content_handles.h"
#include "app/date_time.h"
#include "app/program_context.h"
#include "app/text_convert.h"

namespace {

// Grey in place of the usual field background, to go with fields that cannot be edited.
const QColor kLightGrey(0xec, 0xec, 0xec);

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// An item's time ("Creation Time", "Last Modify Time"), kept in universal
// time, as the system shows a local time.
QString ShownItemTime(TMail& message, const char* key) {
  // Zero stands for no time recorded; the field stays empty instead of showing a date made from
  // zero.
  if (message.Number(key) == 0) return QString();
  return ShortDateLongTime(FromDateTime(message.DateTime(key), Qt::UTC).toLocalTime());
}

// A window title that shows `text` as it stands: "[*]" in a title marks
// where the modified mark goes unless it is doubled.
QString LiteralTitle(QString text) { return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); }

}  // namespace

TMessagePropertiesDialog::TMessagePropertiesDialog(ProgramContext& program, QWidget* parent)
    : QDialog(parent), program_(program) {
  setObjectName(QStringLiteral("MessagePropertiesDialog"));
  // Makes one of the five value fields: the text can be selected and copied but not changed. The
  // palette is a copy, so it takes effect only when it is set back on the field.
  const auto field = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, kLightGrey);
    edit->setPalette(palette);
    return edit;
  };
  sender_ = field("SenderEdit");
  document_type_ = field("DocumentTypeEdit");
  char_set_ = field("CharSetEdit");
  created_ = field("CreateTimeEdit");
  modified_ = field("ModifyTimeEdit");
  auto* close = new QPushButton(QStringLiteral("&Close"), this);
  // The default button answers Enter, so both Enter and Escape close the dialog.
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);  // Escape does the same

  auto* who = new QFormLayout;
  who->addRow(QStringLiteral("Sender:"), sender_);
  auto* what = new QFormLayout;
  what->addRow(QStringLiteral("Document type:"), document_type_);
  what->addRow(QStringLiteral("Character set:"), char_set_);
  auto* when = new QFormLayout;
  when->addRow(QStringLiteral("Created:"), created_);
  when->addRow(QStringLiteral("Modified:"), modified_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(who);
  layout->addWidget(Separator(this));
  layout->addLayout(what);
  layout->addWidget(Separator(this));
  layout->addLayout(when);
  layout->addLayout(buttons);
  setMinimumWidth(360);
}

// Nothing is opened or shown here; a dialog already on screen keeps its values until FillFields
// runs again.
void TMessagePropertiesDialog::SetMessage(const std::string& forum_name, uint32_t message_index) {
  forum_name_ = forum_name;
  message_index_ = message_index;
}

void TMessagePropertiesDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored. Only a show made by the program reads the message again.
  if (!event->spontaneous()) FillFields();
}

void TMessagePropertiesDialog::FillFields() {
  // The program's name stands as the title until the message is open, so a failed open does not
  // keep the last subject there.
  setWindowTitle(QCoreApplication::applicationName());
  for (QLineEdit* edit : {sender_, document_type_, char_set_, created_, modified_}) edit->clear();
  HeldForum forum(_OpenForum(forum_name_.c_str(), program_.setup->String("Data Directory")));
  // Without a forum no message is opened, and the null handle ends the fill below. The message is
  // declared after the forum and so is released before it.
  HeldMessage message(forum ? _OpenMessage(message_index_, forum.get()) : nullptr);
  if (!message) return;
  // A subject "a[*]b" is passed as "a[*][*]b", which Qt shows as "a[*]b" again.
  setWindowTitle(LiteralTitle(FromCp1252(message->String("SUBJECT"))) + QStringLiteral(" properties"));
  sender_->setText(FromCp1252(message->String("FROM")));
  document_type_->setText(FromCp1252(message->String("Document Type")));
  char_set_->setText(FromCp1252(message->String("Charset")));
  created_->setText(ShownItemTime(*message, "Creation Time"));
  modified_->setText(ShownItemTime(*message, "Last Modify Time"));
}
