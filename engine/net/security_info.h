// TSecurityInfo: a user name and a password handed to a protocol client's
// Connect and log-on. Callers build it as a local object around one Connect.
#pragma once

class TSecurityInfo {
 public:
  // Keeps heap copies of both texts; a null text stays null.
  TSecurityInfo(const char* user_name, const char* password);
  // Frees both copies.
  virtual ~TSecurityInfo();
  TSecurityInfo(const TSecurityInfo&) = delete;
  TSecurityInfo& operator=(const TSecurityInfo&) = delete;

  // Owned by this object; null when none was given (or memory ran out).
  const char* UserName() const { return user_name_; }
  const char* Password() const { return password_; }

 private:
  char* user_name_;
  char* password_;
};
