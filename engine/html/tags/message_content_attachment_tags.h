// The tags that pick one of the open message's saved attachments by the
// pattern of argument 1, a content type's beginning ("image") or a file
// extension ("gif", ".GIF"), the first match in stored order
// (FindAttachment). Without an argument, or without a match, they write
// nothing and do not fail.
#pragma once

#include "engine/html/tags/message_tag.h"

// MESSAGE_ATTACHMENT_FILENAME, LINK_ATTACHMENT_FILENAME: the saved file
// name, URL-escaped inside markup (a link) and entity-escaped everywhere.
class TAttachmentNameTag : public TMessageTag {
 public:
  using TMessageTag::TMessageTag;

  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};

// MESSAGE_ATTACHMENT_CONTENT, LINK_ATTACHMENT_CONTENT: the content of the
// saved file in the setting "Local Directory": an HTML file (of type
// "text/html", or named ".htm" or ".html") sanitized as HTML from mail, any
// other file as entity-escaped text. A file that does not open writes
// nothing.
class TAttachmentContentTag : public TMessageTag {
 public:
  using TMessageTag::TMessageTag;

  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};
