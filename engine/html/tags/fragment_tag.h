// TFragmentTag: a tag that writes a fragment file (a piece of template) in
// its place, with the tags inside it processed against the contexts as they
// stand. The file is read once, when the tag is made, so a fragment changed
// during a run is used as it was when the run began.
#pragma once

#include "engine/html/tags/global_tag.h"
#include "engine/store/files/mapped_file.h"

class TFragmentTag : public TGlobalTag {
 public:
  // Maps the file at `path` (a missing file gives an empty fragment).
  TFragmentTag(const char* name, const char* path) : TGlobalTag(name), fragment_(path) {}

  // Writes the fragment through the page's resolver into the engine's
  // scratch document, expands the repetitions whose rows lie inside the
  // fragment, then writes its HTML into the page; a repetition without a
  // row in the fragment stays as its tag in the page. A fragment tag met
  // while a fragment is being written fails, so that a fragment naming
  // itself (or two naming each other) cannot recurse.
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  TMappedFile fragment_;
};
