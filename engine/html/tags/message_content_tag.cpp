/*
 * Builds the open message's body as one HTML string, sanitized or converted from plain text, adds
 * the attachment list on request, and writes it in a single call. WriteValue relies on TMessageTag
 * having opened the message.
 */
#include "engine/html/tags/message_content_tag.h"

#include <brontel/mail.h>

#include <string>

#include "engine/html/sanitizer/mail_html_sanitizer.h"
#include "engine/html/tags/message_content_attachments.h"
#include "engine/html/tags/message_content_body.h"
#include "engine/html/tags/message_content_plain.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_options.h"
#include "platform/text_case.h"

namespace {

void AppendPlainBody(TMail& message, std::string& html) {
  TPlainTextBody body;
  TBodyLines lines(message);
  // c_str() hands over a NUL-terminated line, so a NUL byte inside the body hides the rest of that
  // line.
  for (std::string line; lines.Next(line);) body.AddLine(line.c_str(), html);
  body.End(html);
}

}  // namespace

int TMessageContentTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  TMail* message = TTagEngine::Instance().messages().open_message();
  if (message == nullptr || message->ContentSize() <= 0) return 1;
  // The message stays open from tag to tag, so an earlier read may have left the position
  // anywhere; both readers start from the current one.
  if (message->Seek(0) != 0) return 0;
  std::string html = "\r\n";
  if (platform::EqualsNoCase(message->String("Document Type"), "text/html")) html += SanitizeMailHtml(ReadBody(*message));
  else AppendPlainBody(*message, html);
  if (argument_count >= 1 && HasOptionWord(arguments[0], "Attachment")) {
    html += AttachmentListHtml(ReadAttachments(*message), argument_count >= 2 ? arguments[1] : nullptr);
  }
  WriteMessageHtml(document, html);
  return 1;
}
