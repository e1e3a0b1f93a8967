/*
 * Converts plain text to HTML with a small state machine fed line by line. AddLine sorts each line
 * into blank, paragraph, rule or single line, and the state flags carry what earlier lines left
 * open. One object serves one body, and End must follow the last line so that an open paragraph
 * gets closed.
 */
#include "engine/html/tags/message_content_plain.h"

#include <cstring>

#include "engine/html/html_escape.h"

namespace {

// A line longer than this joins a paragraph even when none is open.
constexpr size_t kParagraphLine = 40;
// A rule is a line of more than this many dashes.
constexpr size_t kRuleLength = 10;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool HasNonBlank(const char* line) { return FirstNonBlank(line) != ' '; }

char FirstNonBlank(const char* line) {
  while (IsBlank(*line)) ++line;
  return *line == '\0' ? ' ' : *line;
}

bool IsRuleLine(const char* line) {
  const size_t length = std::strlen(line);
  return length > kRuleLength && std::strspn(line, "-") == length;
}

void TPlainTextBody::AddLine(const char* line, std::string& html) {
  if (!HasNonBlank(line)) {
    BlankLine(html);
    return;
  }
  text_seen_ = true;
  // Breaks are written only when more text follows, so blank lines at the end of a body leave no
  // trace.
  for (; pending_breaks_ > 0; --pending_breaks_) html += "<br>\r\n";
  const char first = FirstNonBlank(line);
  // With no paragraph open, 41 bytes start one and 40 do not; once one is open, short lines join
  // it too. The length is that of the raw line, before escaping makes it longer.
  const bool paragraph_line =
      first != '*' && first != '-' && first != '>' && (paragraph_open_ || std::strlen(line) > kParagraphLine);
  std::string escaped = line;
  EncodeEntities(escaped);
  if (paragraph_line) {
    if (!paragraph_open_) {
      if (at_start_) bare_first_paragraph_ = true;
      else html += "<p>";
      paragraph_open_ = true;
    }
    html += escaped;
  } else if (paragraph_open_) {
    CloseParagraph(html);
    html += escaped;
  } else if (IsRuleLine(line)) {
    if (!at_start_) html += "<hr width=\"90%\">\r\n";
  } else {
    if (!at_start_) html += "<br>";
    html += escaped;
  }
  html += "\r\n";
  at_start_ = false;
}

void TPlainTextBody::End(std::string& html) { BlankLine(html); }

void TPlainTextBody::BlankLine(std::string& html) {
  if (!text_seen_) return;
  // The blank line that closes a paragraph is not counted, so two blank lines after a paragraph
  // give one pending break.
  if (paragraph_open_) CloseParagraph(html);
  else ++pending_breaks_;
}

void TPlainTextBody::CloseParagraph(std::string& html) {
  html += bare_first_paragraph_ ? "<br>" : "</p>\r\n";
  paragraph_open_ = false;
}
