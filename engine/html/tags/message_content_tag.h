// TMessageContentTag (MESSAGE_CONTENT, LINK_SUMMARY): the open message's
// body as HTML, and, when argument 1 holds the option word "Attachment",
// the list of its saved attachments (argument 2, when given, is the list's
// caption).
//
// A body whose "Document Type" is "text/html" came from mail as HTML and is
// written sanitized (SanitizeMailHtml); any other body is plain text,
// converted line by line (TPlainTextBody). An empty body writes nothing,
// not even the list; a body whose position cannot be set fails without a
// reason.
#pragma once

#include "engine/html/tags/message_tag.h"

class TMessageContentTag : public TMessageTag {
 public:
  using TMessageTag::TMessageTag;

  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};
