// TObjectTag: a tag that reads a content object of one kind. No prefix
// selects the current object (else the kind's default object, else all
// objects); one prefix is an object name or a keyword (object_context.h);
// more are an error. Asking for all objects repeats the part of the page
// around the tag once per object.
#pragma once

#include <cstdint>
#include <string>

#include "engine/html/tags/content_kind.h"
#include "engine/html/tags/global_tag.h"

class TObjectTag : public TGlobalTag {
 public:
  TObjectTag(const char* name, int32_t kind) : TGlobalTag(name), kind_(kind) {}

  // Opens the object the prefixes select and writes the value; a written
  // value raises the page's newest time to the object's last change. Any
  // failure to select or open the object records "Cannot open resource".
  int Evaluate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
               const char* const* arguments, int argument_count) override;
  // Registers a repetition over the kind's objects with the marker
  // "*." + name (+ "(" arguments ")"), or the given prefixes each followed
  // by "." in place of "*.", and writes the marker as the tag "$marker$".
  int Iterate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
              const char* const* arguments, int argument_count) override;

  int32_t kind() const { return kind_; }

 protected:
  // Selects and opens the object of one identifier ("" for none): 1 open,
  // 0 failed, -1 a repetition over all objects.
  int OpenObject(const char* identifier) const;
  // Adds a repeat block over a context's items, writes "$marker$" and gives
  // 1, or 0 when the document refused the block.
  static int AddRepetition(THTMLDocument& document, const std::string& marker, bool over_messages, int32_t count);
  // name + "(" + arguments joined by "," + ")" (no parentheses without
  // arguments).
  std::string NameWithArguments(const char* const* arguments, int argument_count) const;

 private:
  // The object identifier of the prefixes (0 or 1 of them); false, with the
  // reason recorded, for more.
  static bool ObjectIdentifier(const char* const* prefixes, int prefix_count, const char** identifier);

  int32_t kind_;
};
