// The links that HTML from mail may keep.
#pragma once

#include <string>

// Whether a decoded link value (DecodeMailAttributeValue, controls dropped)
// may stay: it names no scheme (a local name, a relative path, "//host/...",
// or nothing), or one of "http", "https", "ftp", "mailto" and "cid" (a part
// of the same mail that the import had not yet rewritten to its saved name;
// nothing on a web page answers it). Every other scheme ("javascript",
// "vbscript", "data", "file" and the rest) is refused.
//
// A browser ignores blanks and control bytes at the start of a link and
// tabs and line feeds anywhere in it; the check ignores every byte up to
// the blank, so that no spelling of a scheme that a browser accepts passes
// as a local name.
bool IsAllowedMailLink(const std::string& value);
