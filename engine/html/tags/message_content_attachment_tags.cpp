/*
 * Writes the name or the content of one attachment of the open message. Both tags call
 * FindSelected, which reads the message's records anew and picks one by the first argument; when
 * it finds none, the tag still returns 1. The content tag then reads the saved file and sends it
 * down one of two paths, sanitized HTML or text.
 */
#include "engine/html/tags/message_content_attachment_tags.h"

#include <brontel/mail.h>
#include <brontel/setup.h>

#include <string>
#include <vector>

#include "engine/html/html_document.h"
#include "engine/html/sanitizer/mail_html_sanitizer.h"
#include "engine/html/tags/message_content_attachments.h"
#include "engine/html/tags/message_content_body.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_value.h"
#include "engine/store/files/tfile.h"
#include "engine/store/text/strings.h"

namespace {

// The attachment file is read in pieces of this many bytes.
constexpr uint32_t kContentPiece = 128;

// The record that argument 1 selects in the open message, or nothing.
bool FindSelected(const char* const* arguments, int argument_count, TAttachmentRecord& selected) {
  TMail* message = TTagEngine::Instance().messages().open_message();
  if (argument_count < 1 || message == nullptr) return false;
  const std::vector<TAttachmentRecord> records = ReadAttachments(*message);
  const TAttachmentRecord* found = FindAttachment(records, arguments[0]);
  if (found == nullptr) return false;
  // The record is copied because `found` points into `records`, which ends with this function.
  selected = *found;
  return true;
}

bool IsHtmlAttachment(const TAttachmentRecord& record) {
  // Either sign is enough: a file stored as "application/octet-stream" but named "page.HTM" is
  // still handled as HTML. The type is searched for anywhere in the field, so parameters after it
  // do no harm.
  return FindTextNoCase(record.content_type.c_str(), "text/html") != nullptr ||
         ExtensionMatches(record.saved_name, ".htm") || ExtensionMatches(record.saved_name, ".html");
}

}  // namespace

int TAttachmentNameTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  TAttachmentRecord selected;
  if (FindSelected(arguments, argument_count, selected)) WriteTagValue(document, selected.saved_name, true);
  return 1;
}

int TAttachmentContentTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  TAttachmentRecord selected;
  TSetup* settings = TTagEngine::Instance().settings();
  if (settings == nullptr || !FindSelected(arguments, argument_count, selected)) return 1;
  // The two parts are joined as they are, so the setting has to end in its own separator. The name
  // itself holds none, since ReadAttachments keeps plain file names only.
  const std::string path = std::string(settings->String("Local Directory")) + selected.saved_name;
  TFile file;
  if (!file.Open(path.c_str(), platform::kAccessRead, platform::Disposition::kOpenExisting, platform::kShareRead,
                 platform::kFlagSequentialScan)) {
    return 1;
  }
  const bool is_html = IsHtmlAttachment(selected);
  std::string html;
  char piece[kContentPiece];
  for (uint32_t got; (got = file.Read(piece, kContentPiece)) != 0;) {
    // A tag may straddle two pieces, so HTML is gathered whole and sanitized after the loop, while
    // text goes out piece by piece.
    if (is_html) html.append(piece, got);
    else WriteTagText(document, std::string(piece, got));
  }
  file.Close();
  if (is_html) WriteMessageHtml(document, SanitizeMailHtml(html));
  return 1;
}
