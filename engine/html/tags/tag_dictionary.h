// TTagDictionary: the registered tags of a page-generation run, in the
// order of registration, and the document's resolver that looks a tag up by
// name. The plain dictionary keeps every known tag as its literal text; the
// tag processor (tag_processor.h) gives the tags their values.
//
// Registration: the run makes the dictionary empty, Adds every tag of its
// vocabulary once, and only then hands the dictionary to documents as their
// resolver. Lookup is a walk in registration order, so among two tags of
// one name the first registered wins.
#pragma once

#include <memory>
#include <vector>

#include "engine/html/html_resolver.h"
#include "engine/html/tags/tag.h"

class TTagDictionary : public THTMLResolver {
 public:
  TTagDictionary() = default;
  virtual ~TTagDictionary() = default;
  TTagDictionary(const TTagDictionary&) = delete;
  TTagDictionary& operator=(const TTagDictionary&) = delete;

  // Takes ownership of the tag and appends it; 1, or 0 for a null tag.
  int Add(std::unique_ptr<TTag> tag);
  // The first registered tag whose Matches(text, length) is true, or null.
  TTag* FindTag(const char* text, int length) const;
  // Takes out and deletes the first tag whose name equals `name` ignoring
  // case; 1 when there was one.
  int Remove(const char* name);
  int Count() const { return static_cast<int>(tags_.size()); }

  // FindTag; a found tag writes itself back literally (1), else 0.
  int Resolve(THTMLDocument& document, const char* text, int length) override;

 private:
  std::vector<std::unique_ptr<TTag>> tags_;
};
