// A repeat block: a template tag that iterates over a list writes a marker
// into the document and registers one of these; THTMLDocument's
// ExpandRepeatBlocks later writes the row around the marker once per item,
// calling the three callbacks so that the tag engine steps from item to item.
// Callbacks run synchronously on the expanding thread, between the writes of
// the rows; an empty (null) callback counts as returning 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Called once before the rows with a place for a state value, which end gets
// back, and the block's count. Nonzero expands the block; 0 drops the row.
using THTMLRepeatBegin = std::function<int(int32_t* state, int32_t count)>;
// Called after every row written, the last included, with the number of rows
// still to come (count less the rows written). Nonzero goes on to the next
// item; the rows also stop once count rows are written.
using THTMLRepeatNext = std::function<int(int32_t rows_left)>;
// Called after the rows when begin returned nonzero, with its state value.
using THTMLRepeatEnd = std::function<void(int32_t state)>;

struct THTMLRepeatBlock {
  std::string marker;
  THTMLRepeatBegin begin;
  THTMLRepeatNext next;
  THTMLRepeatEnd end;
  int32_t count = 0;  // the most rows to write: the number of items
};
