// A message's saved attachments: the records of its list "ATTACHMENT"
// (the saved file name in the setting "Local Directory" -> the content
// type), the name a page shows for one, the choice of one by a template's
// pattern, and the list of links that follows a body.
#pragma once

#include <string>
#include <vector>

class TMail;

struct TAttachmentRecord {
  std::string saved_name;
  std::string content_type;
};

// The records in stored order, those whose saved name is no plain file
// name (IsPlainFileName) passed over; none when the message has no such
// list.
std::vector<TAttachmentRecord> ReadAttachments(TMail& message);

// Whether the file name's extension (from its last ".") equals the pattern
// ignoring case: with its dot when the pattern begins with ".", without it
// otherwise. A name without "." has no extension and matches nothing.
bool ExtensionMatches(const std::string& file_name, const char* pattern);

// The first record whose content type begins with the pattern (ignoring
// case, over the pattern's length) or whose saved name's extension matches
// it; null when none does.
const TAttachmentRecord* FindAttachment(const std::vector<TAttachmentRecord>& records, const char* pattern);

// The name a page shows for a saved attachment: without the prefix that the
// mail import puts before it ("qva", a number or nothing, "_"); when the
// rest holds a "_", its part before the extension with every "_" as a
// blank ("qva_my_file.txt" shows "my file", "qva2_report.doc"
// "report.doc"). A name without that prefix is shown whole.
std::string ShownAttachmentName(const std::string& saved_name);

// Whether the saved name is a plain file name in the site folder (not
// empty, no "/", "\" or ":", not "." or ".."): the only kind a page may
// link to or read, as a link that names no scheme and a path that stays in
// the folder.
bool IsPlainFileName(const std::string& saved_name);

// The attachment list: "<p><hr>", the caption (null: "Attachments: " for
// more than one, "Attachment: " for one; the template's own text, written
// as it is), "<p><blockquote>", then one link per record, separated by
// ", " and a line end, and "</blockquote>" (the paragraphs are closed by
// the rule and the quotation already: a "</p>" after them would be a stray
// end tag, which parsers report and browsers turn into an empty
// paragraph). Each link's target is the
// saved name URL-escaped and entity-escaped (read back by the document's
// attribute decoding as the saved name), its text the shown name
// entity-escaped. Empty for no records.
std::string AttachmentListHtml(const std::vector<TAttachmentRecord>& records, const char* caption);
