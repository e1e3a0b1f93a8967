// TTag: the root of every template tag class. A tag object is made once per
// page-generation run, registered with the run's tag dictionary and never
// changed afterwards. The tag classes with a meaning are in object_tag.h,
// message_tag.h, global_tag.h and fragment_tag.h.
#pragma once

class THTMLDocument;

class TTag {
 public:
  // `name` is not copied: it must outlive the tag (the vocabulary's names
  // are string literals).
  explicit TTag(const char* name) : name_(name) {}
  virtual ~TTag() = default;
  TTag(const TTag&) = delete;
  TTag& operator=(const TTag&) = delete;

  // Writes "$" + name + "$" into the document as text (with the literal flag
  // set, so it is no tag again), then clears the literal flag. Returns 1.
  virtual int WriteLiteral(THTMLDocument& document) const;
  // True when the name has exactly `length` characters and they equal the
  // first `length` characters of `text` ignoring case (platform::FoldCase).
  // `text` need not be terminated.
  virtual bool Matches(const char* text, int length) const;

  // Writes the tag's value for the given prefixes and arguments (each a
  // terminated text valid during the call): 1 written; 0 failed, with the
  // reason, if any, in the tag error text (tag_engine.h); -1 a request to
  // repeat the tag over all objects or messages, which the processor then
  // hands to Iterate with the same arguments.
  virtual int Evaluate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
                       const char* const* arguments, int argument_count) = 0;
  // Registers the repeat block that the -1 of Evaluate asked for and writes
  // its marker: 1 done (or nothing to do), 0 when the document refused.
  virtual int Iterate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
                      const char* const* arguments, int argument_count) = 0;

  const char* name() const { return name_; }

 private:
  const char* name_;
};
