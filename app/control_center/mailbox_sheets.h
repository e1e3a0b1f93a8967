// The sheets of the two servers the agent talks to: the POP3 mailbox the
// visitors write to, and the FTP server the site is uploaded to.
#pragma once

#include "app/control_center/settings_sheet.h"

// "POP3 Server", "POP3 Account", "POP3 Password" and "E-mail Address". The
// address follows the account and the server (account@server) while the
// owner has not typed an address of his own.
class TPOP3Sheet : public TSettingsSheet {
 public:
  explicit TPOP3Sheet(TControlCenter& center);

  // Whether the address field follows the account and the server.
  bool Following() const { return following_; }

 protected:
  void Load() override;

 private:
  void AddressChanged();
  void ServerOrAccountChanged(QLineEdit* field);

  QLineEdit* server_;
  QLineEdit* account_;
  QLineEdit* address_;
  bool following_ = true;
};

// "FTP Server", "FTP Account", "FTP Password", "Remote Directory" and
// "Passive FTP Data Mode".
class TFTPSheet : public TSettingsSheet {
 public:
  explicit TFTPSheet(TControlCenter& center);
};
