// TTagProcessor: the tag dictionary that gives tags their values. As a
// document's resolver it splits each tag text (tag_text.h), finds the tag by
// its name and lets it write its value, or the error mark when it fails.
// The page-generation run owns one, fills it with its vocabulary (Add) and
// hands it to the documents it writes.
#pragma once

#include "engine/html/tags/tag_dictionary.h"

class TTagProcessor : public TTagDictionary {
 public:
  // ProcessTag.
  int Resolve(THTMLDocument& document, const char* text, int length) override;
};

// 0 when no tag of the text's name is registered (the document then keeps
// the tag text as it was); otherwise 1, whatever the tag's outcome: the tag
// writes its value (Evaluate), registers a repetition (Iterate, when
// Evaluate asked for one) or fails, and then the error mark with the
// recorded reason is written and the reason emptied. Holds the engine's
// generation guard.
int ProcessTag(const TTagDictionary& dictionary, THTMLDocument& document, const char* text, int length);
