// Name/value pairs and the whole-word test with which the mail tasks find
// an address inside a header such as To or Reply-to.
//
// A TStringPairList keeps its pairs in the order they were added
// (duplicates allowed) and owns them. A name or value longer than 255
// characters is cut to its first 255. Every comparison ignores the case of
// ASCII letters (platform::FoldCase).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct TStringPair {
  char name[256];
  char value[256];
};

using TStringPairList = std::vector<std::unique_ptr<TStringPair>>;

// Appends a pair holding copies of name and value (null as ""). Returns 1.
int32_t AddStringPair(TStringPairList* list, const char* name, const char* value);

// The value of the first pair whose name occurs in text as a whole word
// (ContainsWord), or null. The text returned belongs to the pair.
const char* FindPairValueByWord(const TStringPairList& list, const char* text);

// The other lookups of a pair list: the value of the first pair with that
// name (or null); the first pair with that value (or null); whether a pair
// has both that name and that value; whether a pair whose name contains
// word as a whole word has that value.
const char* FindPairValue(const TStringPairList& list, const char* name);
const TStringPair* FindPairByValue(const TStringPairList& list, const char* value);
bool HasPair(const TStringPairList& list, const char* name, const char* value);
bool HasPairByWord(const TStringPairList& list, const char* word, const char* value);

// An ASCII letter or '_'.
bool IsWordChar(char c);

// Whether the first occurrence of word in text (ignoring case) stands
// alone: no word character just before or just after it. Only the first
// occurrence is looked at. An empty word matches nothing.
bool ContainsWord(const char* text, const char* word);

// Whether any of the first length bytes is other than blank, tab, CR, LF.
bool ContainsNonBlank(const char* buffer, int32_t length);
