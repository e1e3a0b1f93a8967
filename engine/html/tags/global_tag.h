// TGlobalTag: a tag whose value depends on no content object (settings, the
// date, fragments). Its prefixes are ignored; a written value raises the
// page's newest time to the settings file's last change.
//
// A concrete tag derives from TGlobalTag, TObjectTag or TMessageTag, keeps
// its parameters as fields and implements WriteValue.
#pragma once

#include "engine/html/tags/tag.h"

class TGlobalTag : public TTag {
 public:
  using TTag::TTag;

  int Evaluate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
               const char* const* arguments, int argument_count) override;
  // Nothing to repeat: 1.
  int Iterate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
              const char* const* arguments, int argument_count) override;

  // Writes the value into the document (tag_value.h has the writers that
  // keep "$" out of it): 1 written, 0 failed (a reason may be recorded with
  // SetTagError). The contexts (tag_engine.h) hold the object and message
  // that the prefixes selected.
  virtual int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) = 0;
};
