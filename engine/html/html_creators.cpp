/*
 * Chooses the class code for each kind of element and leaves sizing and writing to the shared text
 * creator, except for a four-byte value, which writes its own record.
 */
#include "engine/html/html_creators.h"

#include <cstring>

#include "engine/html/html_element_class.h"

THTMLWordCreator::THTMLWordCreator(const char* text, int length) : THTMLTextCreator(kClassWord, text, length) {}

THTMLTagCreator::THTMLTagCreator(const char* text, int length)
    : THTMLTextCreator(StartTagClass(text, length), text, length) {}

THTMLEndTagCreator::THTMLEndTagCreator(const char* text, int length)
    : THTMLTextCreator(EndTagClass(text, length), text, length) {}

THTMLSpaceCreator::THTMLSpaceCreator() : THTMLTextCreator(kClassSpace, nullptr, 0) {}

THTMLLineBreakCreator::THTMLLineBreakCreator() : THTMLTextCreator(kClassLineBreak, nullptr, 0) {}

void THTMLValueCreator::Construct(unsigned char* place) const {
  place[0] = kClassWord;
  // Copied bytewise, since the byte behind the class code need not be aligned for a uint32_t.
  std::memcpy(place + 1, &value_, sizeof value_);
}
