// mailto links as the pages offer them (RFC 6068): the recipient and the
// subject are percent-encoded UTF-8, so that no text in them can add a
// recipient, a header or a body to the mail, and every character comes
// back as it was when a mail program reads the link.
#pragma once

#include <string>

// "mailto:" + the recipient, then, when subject is not null, "?Subject=" +
// the subject. Windows-1252 text becomes UTF-8, and every byte of it but
// letters, digits, "-", ".", "_" and "~" (and "@" in the recipient) is
// written as "%" and two hex digits. Control bytes of the subject become
// blanks: a subject is one line.
std::string MailtoLink(const std::string& recipient, const char* subject);

// A recipient whose display name is the routing tag:
// "\"" + tag + "\"<" + address + ">".
std::string RoutedRecipient(const std::string& routing_tag, const char* address);
