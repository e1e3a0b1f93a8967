/*
 * Reads a message's attachment records and serves them to pages. ReadAttachments is where names
 * that are not plain file names are dropped, so the search and the link list, which do not check
 * again, rely on records that came through it. FindAttachment picks one record by pattern, and
 * AttachmentListHtml links them all under the names that ShownAttachmentName gives.
 */
#include "engine/html/tags/message_content_attachments.h"

#include <brontel/mail.h>

#include <cstring>

#include "engine/html/html_escape.h"
#include "platform/text_case.h"

namespace {

constexpr const char* kAttachmentList = "ATTACHMENT";
constexpr int32_t kRecordSize = 128;
constexpr const char* kSavedPrefix = "qva";

// The part of the saved name after the import's prefix, or npos when it has
// none.
size_t AfterSavedPrefix(const std::string& saved_name) {
  // For "qva12_report.doc" the scan starts at 3, passes the digits, finds the "_" at 5 and returns
  // 6. A name such as "qvabc.txt" has no "_" at that point and counts as having no prefix.
  const size_t prefix = std::strlen(kSavedPrefix);
  if (saved_name.compare(0, prefix, kSavedPrefix) != 0) return std::string::npos;
  size_t at = prefix;
  while (at < saved_name.size() && saved_name[at] >= '0' && saved_name[at] <= '9') ++at;
  return at < saved_name.size() && saved_name[at] == '_' ? at + 1 : std::string::npos;
}

}  // namespace

std::vector<TAttachmentRecord> ReadAttachments(TMail& message) {
  std::vector<TAttachmentRecord> records;
  // A list that did not open is left without CloseList; past this line, the loop has no early
  // exit, so the list is closed once.
  if (message.OpenList(kAttachmentList, kRecordSize) != 1) return records;
  char key[kRecordSize];
  char value[kRecordSize];
  while (message.ReadNextListItem(key, kRecordSize, value, kRecordSize) > 0) {
    if (IsPlainFileName(key)) records.push_back({key, value});
  }
  message.CloseList();
  return records;
}

bool ExtensionMatches(const std::string& file_name, const char* pattern) {
  const size_t dot = file_name.rfind('.');
  if (dot == std::string::npos) return false;
  // The offset keeps or drops the dot to suit the pattern: for "photo.gif", ".gif" is compared
  // with ".gif" and "gif" with "gif".
  const char* extension = file_name.c_str() + dot + (pattern[0] == '.' ? 0 : 1);
  return platform::EqualsNoCase(extension, pattern);
}

const TAttachmentRecord* FindAttachment(const std::vector<TAttachmentRecord>& records, const char* pattern) {
  const size_t length = std::strlen(pattern);
  // Both tests are made on a record before the next one is looked at, so an earlier match by
  // extension wins over a later one by type. The result points into `records` and is valid only as
  // long as that vector is unchanged.
  for (const TAttachmentRecord& record : records) {
    if (record.content_type.size() >= length &&
        platform::CompareNoCaseN(record.content_type.c_str(), pattern, length) == 0) {
      return &record;
    }
    if (ExtensionMatches(record.saved_name, pattern)) return &record;
  }
  return nullptr;
}

std::string ShownAttachmentName(const std::string& saved_name) {
  const size_t start = AfterSavedPrefix(saved_name);
  if (start == std::string::npos) return saved_name;
  std::string shown = saved_name.substr(start);
  if (shown.find('_') == std::string::npos) return shown;
  const size_t dot = shown.rfind('.');
  // Only the last extension goes: "qva_a_b.tar.gz" is first cut to "a_b.tar.gz", then to
  // "a_b.tar", and is shown as "a b.tar".
  if (dot != std::string::npos) shown.erase(dot);
  for (char& c : shown) {
    if (c == '_') c = ' ';
  }
  return shown;
}

bool IsPlainFileName(const std::string& saved_name) {
  // The colon is refused along with the slashes because it could introduce a drive or a scheme.
  return !saved_name.empty() && saved_name != "." && saved_name != ".." &&
         saved_name.find_first_of("/\\:") == std::string::npos;
}

std::string AttachmentListHtml(const std::vector<TAttachmentRecord>& records, const char* caption) {
  if (records.empty()) return "";
  std::string html = "<p><hr>";
  html += caption ? caption : records.size() > 1 ? "Attachments: " : "Attachment: ";
  html += "<p><blockquote>";
  for (size_t i = 0; i < records.size(); ++i) {
    std::string target = records[i].saved_name;
    // The order matters: a browser undoes the entities first and the URL escapes second, so they
    // are applied the other way round.
    EncodeURL(target);
    EncodeEntities(target);
    std::string shown = ShownAttachmentName(records[i].saved_name);
    EncodeEntities(shown);
    html += "<a href=\"" + target + "\">" + shown + "</a>";
    if (i + 1 < records.size()) html += ", ";
    html += "\r\n";
  }
  html += "</blockquote>";
  return html;
}
