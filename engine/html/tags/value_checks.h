// Checks of stored values before a page shows them where a stranger's text
// could change what the page does: the character set a message page
// declares, and the address a link points to.
#pragma once

#include <string>

// The charset, in lower case, when it is one that pages may declare
// (us-ascii, iso-8859-1 to -15, windows-1250 to -1258, utf-8, koi8-r, koi8-u,
// iso-2022-jp, shift_jis, euc-jp, gb2312, big5, euc-kr; compared ignoring
// case); "iso-8859-1" for anything else.
std::string AllowedCharset(const char* charset);

// The address when a browser would open it as an http, https, ftp, mailto
// or news link, or as a reference without a scheme; "" for any other
// scheme (javascript:, vbscript:, data:...). A scheme is read as a browser
// reads it: after leading blanks and control bytes, with tabs and line
// breaks inside left out, ignoring case.
std::string SafeLinkAddress(const char* address);
