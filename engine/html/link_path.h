// What kind of link a value is, and its file name. Any thread; no state.
#pragma once

// 1 when the link is local: it holds no ":", or it does not begin (ignoring
// case) with one of the schemes "http:", "https:", "ftp:", "mailto:",
// "news:" or "gopher:". So "page.htm", "images/a.gif" and
// "file:///c:/x.htm" are local.
int IsLocalLink(const char* link);

// Reduces the path in place to its file name and extension: drops a drive
// ("C:") and every folder ("/" and "\" both separate folders). 1 when that
// changed the path.
int StripLinkPath(char* path);
