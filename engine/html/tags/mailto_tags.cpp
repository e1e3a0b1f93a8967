#include "engine/html/tags/mailto_tags.h"

#include <brontel/forum.h>
#include <brontel/mail.h>
#include <brontel/setup.h>

#include <string>

#include "engine/html/tags/mailto_link.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_value.h"
#include "engine/store/text/routing_tag.h"
#include "platform/text_case.h"

namespace {

const char* Setting(const char* key) {
  TSetup* settings = TTagEngine::Instance().settings();
  return settings != nullptr ? settings->String(key) : "";
}

// A posting link to the site's address with the routing tag for target
// (and message), and the subject when given.
void WriteRoutedLink(THTMLDocument& document, const char* target, const char* message, const char* subject) {
  const std::string tag = FormatRoutingTag(Setting("BBS Short Name"), target, message);
  WriteTagValue(document, MailtoLink(RoutedRecipient(tag, Setting("E-Mail Address")), subject), false);
}

// "Re:" + reply_mark + subject, or the subject as it is when it begins with
// "Re:" in any case.
std::string ReplySubject(const char* subject, const char* reply_mark) {
  if (platform::CompareNoCaseN(subject, "Re:", 3) == 0) return subject;
  return std::string(reply_mark) + subject;
}

}  // namespace

int TSubmitTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  WriteRoutedLink(document, target_, nullptr, nullptr);
  return 1;
}

int TObjectPostTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  WriteRoutedLink(document, TTagEngine::Instance().objects().open_object()->String("Name"), nullptr, nullptr);
  return 1;
}

int TMessageReplyTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  TTagEngine& engine = TTagEngine::Instance();
  const std::string object = engine.objects().open_object()->String("Name");
  TMail* message = engine.messages().open_message();
  const std::string number = message->String("Name");
  const std::string subject = ReplySubject(message->String("Subject"), "Re:");
  WriteRoutedLink(document, object.c_str(), number.c_str(), subject.c_str());
  return 1;
}

int TMessageMailTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  TMail* message = TTagEngine::Instance().messages().open_message();
  // The sender's address alone: a display name or comment of the From
  // header has no place in a link.
  const std::string address = message->String("From EMail Address");
  const std::string subject = ReplySubject(message->String("Subject"), "Re: ");
  WriteTagValue(document, MailtoLink(address, subject.c_str()), false);
  return 1;
}
