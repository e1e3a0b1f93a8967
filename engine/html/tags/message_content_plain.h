// A plain-text message body as HTML, one line at a time: runs of long lines
// become paragraphs, short lines and lines that begin with "*", "-" or ">"
// (lists, rules and quotes) stay lines of their own, a line of dashes
// between short lines becomes a rule, and blank lines become line breaks.
// Every line is entity-escaped, so nothing in the body is markup.
#pragma once

#include <string>

// The line holds a byte other than blank and tab.
bool HasNonBlank(const char* line);
// The first byte other than blank and tab, or a blank when there is none.
char FirstNonBlank(const char* line);
// The line has more than 10 bytes and every one of them is "-".
bool IsRuleLine(const char* line);

class TPlainTextBody {
 public:
  // Appends the HTML of one line (NUL-terminated, without its line end;
  // any length) to html.
  void AddLine(const char* line, std::string& html);
  // Appends what the end of the body closes (an open paragraph).
  void End(std::string& html);

 private:
  // A blank line, or the end: closes an open paragraph, else counts a
  // pending break once text was seen.
  void BlankLine(std::string& html);
  // Closes the open paragraph: "<br>" after the body's first paragraph
  // began bare, "</p>" otherwise.
  void CloseParagraph(std::string& html);

  bool paragraph_open_ = false;
  bool at_start_ = true;
  bool text_seen_ = false;
  // The body began with a paragraph line, written without "<p>"; from then
  // on every paragraph closes with "<br>".
  bool bare_first_paragraph_ = false;
  int pending_breaks_ = 0;
};
