/*
 * Pairs StrDup copies of the log-on texts with delete[], which accepts a null one.
 */
#include "engine/net/security_info.h"

#include "engine/store/text/strings.h"

TSecurityInfo::TSecurityInfo(const char* user_name, const char* password)
    : user_name_(StrDup(user_name)), password_(StrDup(password)) {}

TSecurityInfo::~TSecurityInfo() {
  delete[] user_name_;
  delete[] password_;
}
