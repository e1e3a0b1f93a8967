// The import of one message: its headers, then its parts one by one.
#include "engine/tasks/message_import.h"

#include "engine/store/content/record_layout.h"
#include "engine/store/files/reporting.h"
#include "engine/store/text/string_pairs.h"
#include "engine/tasks/form_post.h"
#include "engine/tasks/item_fields.h"
#include "platform/text_case.h"

namespace {

// Builds a content item from the current message in three stages: header values, then the parts in
// turn, then the finishing steps. ImportPart picks one reader for each part by file name and
// content type; plain text goes straight into the item, HTML collects in body_, and form fields
// are set as item values. The readers stop early once the task is no longer running, and
// ImportMessage then returns 0 without finishing.
constexpr char kFormAttachment[] = "POSTDATA.ATT";

}  // namespace

TMessageImport::TMessageImport(const TMessageImportHost& host) : host_(host) {}

int32_t TMessageImport::ImportMessage(TMail* item, bool attachments_allowed) {
  TMIMEEnabledPOP3& pop3 = *host_.pop3;
  VisualStatus("Retrieving \"%s\"", OrEmpty(pop3.SubjectHeader()));
  host_.checkpoint(291);
  if (!pop3.OpenCurrent(TProtocol::kModeRead)) return 0;
  item_ = item;
  item->String(record_layout::kSubject, WithoutControlBytes(OrEmpty(pop3.SubjectHeader())).c_str());
  item->String(record_layout::kFrom, WithoutControlBytes(OrEmpty(pop3.From())).c_str());
  const char* to = OrEmpty(pop3.To());
  if (!ContainsWord(to, host_.setup->String("E-Mail Address"))) {
    item->String(record_layout::kTo, WithoutControlBytes(to).c_str());
  }
  item->SetTime(*pop3.GetTime());
  while (host_.running() && pop3.OpenPart()) ImportPart(attachments_allowed);
  // A message cut off by a failed connection is not imported: left on the
  // server, it comes whole next time.
  if (!host_.running() || pop3.MessageCutOff()) return 0;
  Finish();
  return 1;
}

void TMessageImport::ImportPart(bool attachments_allowed) {
  TMIMEEnabledPOP3& pop3 = *host_.pop3;
  const bool form_attachment = pop3.FileName() != nullptr && platform::EqualsNoCase(pop3.FileName(), kFormAttachment);
  // The file name is tested before the type, so a text/html part named "page.htm" is an attachment
  // and not body text. Only the form attachment's name is exempt.
  if ((pop3.FileName() != nullptr && !form_attachment) || pop3.IsContent("image")) {
    SaveAttachment(attachments_allowed);
  } else if (pop3.IsContent("text/html")) {
    ReadHtmlPart();
  } else if (pop3.IsContent("text/plain")) {
    ReadTextPart();
  } else if (form_attachment || pop3.IsContent("application/x-www-form-urlencoded")) {
    ReadFormPart();
  } else {
    pop3.SkipCurrentPart();
  }
}

void TMessageImport::ReadHtmlPart() {
  host_.checkpoint(388);
  SetCharset();
  // Set before reading, so even an empty HTML part counts as a body.
  html_body_ = has_body_ = true;
  char buffer[kReadSize];
  body_.BeginWrite();
  for (int32_t count; host_.running() && (count = host_.pop3->Read(buffer, kReadSize)) > 0;) {
    body_.Write(buffer, count);
  }
  body_.EndWrite();
}

void TMessageImport::ReadTextPart() {
  host_.checkpoint(410);
  SetCharset();
  char buffer[kReadSize];
  for (int32_t count; host_.running() && (count = host_.pop3->Read(buffer, kReadSize)) > 0;) {
    item_->Write(buffer, count);
    // Blank text is still written but does not count as a body: a part holding just a line break
    // leaves has_body_ false.
    if (!has_body_) has_body_ = ContainsNonBlank(buffer, count);
  }
}

void TMessageImport::ReadFormPart() {
  TFormParser parser([this](const char* name, const char* value) { SetMailField(item_, name, value); });
  char buffer[kReadSize];
  for (int32_t count; host_.running() && (count = host_.pop3->Read(buffer, kReadSize)) > 0;) {
    parser.Feed(buffer, count);
  }
  // The last field of "a=1&b=2" has no separator after it, so Finish has to end it. After a stop
  // that field may be incomplete and is left out.
  if (host_.running()) parser.Finish();
}

void TMessageImport::SetCharset() {
  const char* charset = host_.pop3->Charset();
  // The cleaned charset is a temporary string, valid only until this statement ends.
  item_->String("CHARSET", charset != nullptr ? WithoutControlBytes(charset).c_str() : record_layout::kCharsetDefault);
}

std::string TMessageImport::SitePath(const std::string& saved_name) const {
  // Joined without a separator, so the setting must end in one: "C:\web\" and "a.gif" give
  // "C:\web\a.gif".
  return std::string(host_.setup->String("Local Directory")) + saved_name;
}
