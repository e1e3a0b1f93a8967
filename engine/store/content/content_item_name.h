// The element name of an item: its index in decimal, without leading zeros.
#pragma once

#include <charconv>
#include <cstdint>

class ContentItemName {
 public:
  explicit ContentItemName(uint32_t index) { *std::to_chars(text_, text_ + sizeof text_ - 1, index).ptr = '\0'; }
  const char* c_str() const { return text_; }

 private:
  char text_[11];
};
