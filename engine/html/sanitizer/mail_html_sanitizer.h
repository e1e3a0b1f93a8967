// The sanitizer for HTML that comes from mail (an HTML body, a lone HTML
// attachment, a posted form's content) before it is stored or written into
// a page of the public site. It works on the system's own element sequence
// (THTMLDocument) and keeps an allow-list (mail_allow_list.h):
// - words, spaces and line breaks stay as they are;
// - an allowed element is written anew in lower case with only its allowed
//   attributes, each as name="value" with the value decoded as a browser
//   reads it and entity-escaped again (mail_attribute_value.h); a link
//   attribute (href, src, background) whose value names a scheme other than
//   http, https, ftp, mailto or cid is dropped (mail_link_scheme.h);
// - every other element is dropped and its content stays, except script,
//   style and title, which go with their content; comments and
//   declarations are dropped, a comment with all it holds up to its "-->"
//   (its first ">" ends only its first element); a "<" that a browser
//   reads as text ("a < b", "<3") comes back as text;
// - the elements stay balanced: an end tag that closes nothing open is
//   dropped, one that closes an element with others still open inside it
//   closes those first, an element that a browser would close implicitly
//   (a paragraph before a block, a list item before the next, a table cell
//   before the next row) is closed explicitly, a table part outside a table
//   of the same text is dropped, no more than three formatting elements of
//   one name stay open in one table cell (a browser forgets the oldest of
//   four, mail_allow_list.h), no more than 128 elements are open at once,
//   and whatever is open at the end is closed.
// So the result holds no script, event handler, style or frame, cannot
// reach past its own end into the page around it (no tag or comment is left
// open, no end tag closes an element of the page), and sanitizing it again
// changes nothing.
//
// Runs on any thread; keeps no state between calls.
#pragma once

#include <cstddef>
#include <string>

class THTMLDocument;

// Appends the sanitized form of `source`'s elements to `target` (at
// target's insertion point, AddElement). `source` is a complete document
// (EndWrite done, so no tag is left unfinished) and stays as it was.
void SanitizeMailHtml(THTMLDocument& source, THTMLDocument& target);

// Replaces `document`'s elements with their sanitized form; its flags and
// newest time stay, its insertion point becomes -1. For the mail import,
// which has the body in a document already.
void SanitizeMailHtml(THTMLDocument& document);

// The sanitized HTML text of `length` bytes of HTML (any byte value):
// tokenized without template variables, so "$" is text, then sanitized and
// rendered (THTMLDocument::GetText). For a writer that has the HTML as text.
std::string SanitizeMailHtml(const char* html, size_t length);
inline std::string SanitizeMailHtml(const std::string& html) { return SanitizeMailHtml(html.data(), html.size()); }
