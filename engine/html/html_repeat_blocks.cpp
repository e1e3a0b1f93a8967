// Repeat blocks: the rows that a template writes once per item, and the
// newest-time bookkeeping that tags do while they are written.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"
#include "engine/html/html_finder.h"

int THTMLDocument::ContainsText(int32_t first, int32_t last, int flags, const char* text, int32_t length) {
  if (first == -1) {
    first = 0;
    last = ElementCount();
  }
  if (length == -1) length = static_cast<int32_t>(std::strlen(text));
  for (int32_t i = std::max(first, 0); i < last && i < ElementCount(); ++i) {
    const THTMLElement element = Element(i);
    const int kind = element.Kind();
    if (kind == kKindLineBreak || kind == kKindSpace || ((flags & 2) && (kind & kKindTag))) continue;
    if (element.Match(text, length)) return 1;
  }
  return 0;
}

int THTMLDocument::AddRepeatBlock(const char* marker, THTMLRepeatBegin begin, THTMLRepeatNext next,
                                  THTMLRepeatEnd end, int32_t count) {
  try {
    auto block = std::make_unique<THTMLRepeatBlock>();
    block->marker = marker;
    block->begin = std::move(begin);
    block->next = std::move(next);
    block->end = std::move(end);
    block->count = count;
    repeat_blocks_.push_back(std::move(block));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int THTMLDocument::ExpandRepeatBlocks() {
  // By index and with the size read afresh: the rows' tags may add blocks
  // (nested repeats), which are expanded in their turn.
  for (size_t i = 0; i < repeat_blocks_.size(); ++i) {
    // The records live on the heap, so this one stays put when others are added.
    THTMLRepeatBlock& block = *repeat_blocks_[i];
    // A marker an earlier expansion replaced (the other tags of a row that
    // is repeated already) is passed over after one look through the
    // document, rather than after a search for each kind of row.
    if (!ContainsText(-1, 0, 0, block.marker.c_str(), -1)) continue;
    THTMLFinder finder(*this);
    const THTMLBlock row = finder.FindRepeatBlock(block.marker.c_str());
    if (!row.Found()) continue;
    std::string text;
    try {
      text.resize(static_cast<size_t>(GetText(row.first, row.end, 0, nullptr, 0)));
    } catch (const std::bad_alloc&) {
      continue;  // the row stays as it is
    }
    GetText(row.first, row.end, 0, text.data(), static_cast<int32_t>(text.size()));
    text.pop_back();  // the terminator
    RemoveElements(row.first, row.end);
    insertion_point_ = row.first;
    int32_t state = 0;
    if (!block.begin || block.begin(&state, block.count) == 0) continue;
    for (int32_t rows = 0; rows < block.count;) {
      // Each row is a pass of its own; the complete flag stays as the
      // document had it, so that row searches after it see the same document.
      const int complete = flags_ & kFlagComplete;
      BeginWrite();
      Write(text.data(), static_cast<int>(text.size()));
      EndWrite();
      flags_ = (flags_ & ~kFlagComplete) | complete;
      ++rows;
      if (!block.next || block.next(block.count - rows) == 0) break;
    }
    if (block.end) block.end(state);
  }
  return 1;
}

void THTMLDocument::UpdateNewestTime(const TTime& time) {
  if (CompareFileTime(time, newest_time_) > 0) newest_time_ = time;
}
