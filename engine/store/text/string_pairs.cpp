// Name/value pairs and the whole-word test.
#include "engine/store/text/string_pairs.h"

#include <cstring>

#include "engine/store/text/strings.h"
#include "platform/text_case.h"

namespace {

// The limit of 255 leaves the last byte of the field for the terminator.
void CopyCut(char (&field)[256], const char* text) { CopySubstring(field, text != nullptr ? text : "", 255, 0); }

}  // namespace

int32_t AddStringPair(TStringPairList* list, const char* name, const char* value) {
  // Each pair has its own heap block, so pointers handed out by the lookups stay valid when the
  // vector grows, for as long as the pair itself lives.
  auto pair = std::make_unique<TStringPair>();
  CopyCut(pair->name, name);
  CopyCut(pair->value, value);
  list->push_back(std::move(pair));
  return 1;
}

// Here the pair names are the words and text is searched; HasPairByWord works the other way round,
// looking for its word inside the names.
const char* FindPairValueByWord(const TStringPairList& list, const char* text) {
  for (const auto& pair : list)
    if (ContainsWord(text, pair->name)) return pair->value;
  return nullptr;
}

const char* FindPairValue(const TStringPairList& list, const char* name) {
  for (const auto& pair : list)
    if (platform::EqualsNoCase(pair->name, name)) return pair->value;
  return nullptr;
}

const TStringPair* FindPairByValue(const TStringPairList& list, const char* value) {
  for (const auto& pair : list)
    if (platform::EqualsNoCase(pair->value, value)) return pair.get();
  return nullptr;
}

bool HasPair(const TStringPairList& list, const char* name, const char* value) {
  // Name and value must match in the same pair, not in two different ones.
  for (const auto& pair : list)
    if (platform::EqualsNoCase(pair->name, name) && platform::EqualsNoCase(pair->value, value)) return true;
  return false;
}

bool HasPairByWord(const TStringPairList& list, const char* word, const char* value) {
  for (const auto& pair : list)
    if (ContainsWord(pair->name, word) && platform::EqualsNoCase(pair->value, value)) return true;
  return false;
}

// Digits do not count, so "ann" stands alone in "ann2".
bool IsWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool ContainsWord(const char* text, const char* word) {
  // An empty word would be "found" in nearly every text, and a list entry
  // with an empty name would then claim every message.
  if (text == nullptr || word == nullptr || *word == '\0') return false;
  const char* found = FindTextNoCase(text, word);
  if (found == nullptr) return false;
  // The first test prevents a read before the start of text.
  if (found != text && IsWordChar(found[-1])) return false;
  // At the end of text this reads the NUL, which is no word character. "bob" is accepted in
  // "<bob@x>" but not in "bobby".
  return !IsWordChar(found[std::strlen(word)]);
}

bool ContainsNonBlank(const char* buffer, int32_t length) {
  for (int32_t index = 0; index < length; ++index)
    if (std::strchr(" \t\r\n", buffer[index]) == nullptr || buffer[index] == '\0') return true;
  return false;
}
