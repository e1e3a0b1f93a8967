/*
 * Builds two settings sheets whose text fields and flag are each bound to a setting by its key.
 * The FTP sheet adds only a check of the server name to that. The POP3 sheet also composes the
 * e-mail address: changes to account or server rewrite it while following_ is set, and each change
 * of the address decides following_ anew.
 */
#include "app/control_center/mailbox_sheets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "app/control_center/field_hints.h"

namespace {

// The server-name check on a field as the owner types.
void CheckServerName(QLineEdit* field) { ShowValidity(field, IsValidServerName(field->text())); }

}  // namespace

// The three fields that take part in composing the address are kept as members; the password needs
// no further handling here, so its pointer is dropped.
TPOP3Sheet::TPOP3Sheet(TControlCenter& center)
    : TSettingsSheet(center, "POP3Sheet", QStringLiteral("Incoming mail (POP3)")) {
  server_ = AddText("POPServerEdit", QStringLiteral("&Server address:"),
                    QStringLiteral("Incoming mail server (required)"), "POP3 Server");
  account_ = AddText("POPAccountEdit", QStringLiteral("&Account name:"),
                     QStringLiteral("Login name for POP3 server (required)"), "POP3 Account");
  AddText("POPPasswordEdit", QStringLiteral("&Password:"), QStringLiteral("Password of account (required)"),
          "POP3 Password", true);
  address_ = AddText("EmailAddressEdit", QStringLiteral("E-mail address:"),
                     QStringLiteral("E-mail address of BBS (required)"), "E-mail Address");
  connect(address_, &QLineEdit::textChanged, this, [this] { AddressChanged(); });
  for (QLineEdit* field : {server_, account_}) {
    connect(field, &QLineEdit::textChanged, this, [this, field] { ServerOrAccountChanged(field); });
  }
}

void TPOP3Sheet::Load() {
  // The store's default for an empty account and server is the at sign
  // alone: no address of the owner's.
  if (address_->text() == QLatin1String("@")) address_->clear();
}

// Runs for the owner's typing and for the sheet's own setText alike. With account "a" and server
// "b", the text "a@b" keeps following on, "c@d" turns it off, and emptying the field turns it on
// again.
void TPOP3Sheet::AddressChanged() {
  following_ = address_->text().isEmpty() || ShowsPlaceholder(address_) ||
               address_->text() == account_->text() + QLatin1Char('@') + server_->text();
}

void TPOP3Sheet::ServerOrAccountChanged(QLineEdit* field) {
  // A hint shown in the field is not input: it must be neither checked nor built into the address.
  if (ShowsPlaceholder(field)) return;
  CheckServerName(field);
  // following_ still tells how the address stood before this edit. Comparing the address with the
  // new account and server here would fail after each keystroke and end the following.
  if (!following_ || ShowsPlaceholder(account_) || ShowsPlaceholder(server_)) return;
  if (account_->text().isEmpty() || server_->text().isEmpty()) return;  // both hold text first
  // The hint goes before the text is set, so that the composed address stands as real content.
  RemovePlaceholder(address_);
  address_->setText(account_->text() + QLatin1Char('@') + server_->text());
}

TFTPSheet::TFTPSheet(TControlCenter& center)
    : TSettingsSheet(center, "FTPSheet", QStringLiteral("Web site upload (FTP)")) {
  QLineEdit* server = AddText("FTPServerEdit", QStringLiteral("&FTP server:"),
                              QStringLiteral("Web host file transfer server (required)"), "FTP Server");
  // Only the server field needs a handler of its own; the check skips the hint, which is no server
  // name.
  connect(server, &QLineEdit::textChanged, this, [server] {
    if (!ShowsPlaceholder(server)) CheckServerName(server);
  });
  AddText("FTPAccountEdit", QStringLiteral("&Account name:"), QStringLiteral("Login name for FTP server (required)"),
          "FTP Account");
  AddText("FTPPasswordEdit", QStringLiteral("&Password:"), QStringLiteral("Password of account (required)"),
          "FTP Password", true);
  AddText("RemoteFolderEdit", QStringLiteral("&Remote folder:"),
          QStringLiteral("Folder  on server where HTML and support files reside (required)"), "Remote Directory");
  AddNote(QStringLiteral("(where the HTML files for your web site is kept)"));
  AddFlag("PassiveModeCheckBox", QStringLiteral("Establish data stream passively"), "Passive FTP Data Mode");
  AddNote(QStringLiteral("(required if your computer is behind a firewall)"));
}
