// TRepeatCursor: the item (object or message) a repetition or a nested
// generation has made current in one of the tag contexts, with the repeat
// callbacks that step it, and the keywords that select relative to it.
#pragma once

#include <cstdint>

class TRepeatCursor {
 public:
  int32_t current() const { return current_; }
  void set_current(int32_t index) { current_ = index; }
  bool has_current() const { return current_ >= 0; }

  // The callbacks of THTMLDocument::AddRepeatBlock (repeat_block.h): begin
  // keeps the current index in *saved and starts at 0 when there are items;
  // next steps on, going on while rows are left; end puts the saved index
  // back.
  int Begin(int32_t* saved, int32_t count) {
    if (count <= 0) return 0;
    *saved = current_;
    current_ = 0;
    return 1;
  }
  int Next(int32_t rows_left) {
    ++current_;
    return rows_left > 0 ? 1 : 0;
  }
  void End(int32_t saved) { current_ = saved; }

  // The index of a keyword relative to the current item in a list of n:
  // "Prev"/"Previous" the one before, "Next" the one after, "~"/"Current"
  // the current one, -1 when there is none (ignoring case). False when the
  // identifier is none of these.
  bool ResolveStep(const char* identifier, int32_t n, int32_t* index) const;

 private:
  int32_t current_ = -1;
};
