/*
 * Translates the relative keywords into an index next to the current item, without moving the
 * cursor.
 */
#include "engine/html/tags/repeat_cursor.h"

#include "platform/text_case.h"

// With n = 3, "Next" gives 2 from item 1 and -1 from item 2; "Prev" gives -1 from item 0. *index
// is left untouched when false is returned.
bool TRepeatCursor::ResolveStep(const char* identifier, int32_t n, int32_t* index) const {
  using platform::EqualsNoCase;
  if (EqualsNoCase(identifier, "Prev") || EqualsNoCase(identifier, "Previous")) {
    *index = current_ > 0 ? current_ - 1 : -1;
  } else if (EqualsNoCase(identifier, "Next")) {
    *index = has_current() && current_ != n - 1 ? current_ + 1 : -1;
  } else if (EqualsNoCase(identifier, "~") || EqualsNoCase(identifier, "Current")) {
    *index = has_current() ? current_ : -1;
  } else {
    return false;
  }
  return true;
}
