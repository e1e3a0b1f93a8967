// THTMLDocument: an HTML page, template or message body held as a flat
// sequence of elements (words, spaces, line breaks, start and end tags) in
// one packed block. Text enters only through the write path, a streaming
// tokenizer that takes bytes in pieces of any size (BeginWrite, Write...,
// EndWrite) and hands template variables ($NAME$, and inside markup also
// 0xBB NAME 0xAB) to the resolver, which writes their values back through
// Write. The result never depends on how the input is split into pieces.
//
// A document belongs to one thread at a time; nothing is locked. Element
// views (Element) are valid until the element list next changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <brontel/ttime.h>

#include "engine/html/html_element.h"
#include "engine/html/html_span.h"
#include "engine/html/packed_record_list.h"
#include "engine/html/repeat_block.h"

class THTMLCreator;
class THTMLResolver;

class THTMLDocument {
 public:
  // Bits of flags().
  enum Flag : int {
    kFlagComplete = 1,        // set by EndWrite
    kFlagModified = 2,        // an attribute was set since the last save
    kFlagOwnLineBreaks = 4,   // the text held line feeds of its own; saved as it is
    kFlagDebugDump = 8,       // saved as one numbered line per element
    kFlagLiteral = 16,        // blanks join the word and "$" opens no variable
  };
  // The longest word or tag text; further bytes are dropped (and reported).
  static constexpr int kTokenSize = 4096;
  // The longest variable name; one more byte gives the variable up.
  static constexpr int kNameSize = 256;

  THTMLDocument();
  ~THTMLDocument();
  THTMLDocument(const THTMLDocument&) = delete;
  THTMLDocument& operator=(const THTMLDocument&) = delete;

  // Removes every element; flags 0, insertion point -1, newest time back to
  // 1900-01-01. The tokenizer state and the resolver stay.
  void Clear();

  // --- The write path (html_tokenizer.cpp) ---
  // Starts a pass in the text state; the elements stay, so a pass appends
  // (or inserts at the insertion point). Returns 1.
  int BeginWrite();
  // Tokenizes count bytes (any value, NUL included); count <= 0 does nothing.
  // Pieces may end anywhere. Out of memory loses the element being added.
  void Write(const char* text, int count);
  // Ends the last word, keeps an unfinished variable as literal text, drops
  // an unfinished tag, leaves the tag state and sets kFlagComplete. Returns 1.
  int EndWrite();

  // --- Elements ---
  // Adds an element at the insertion point (appends when it is -1) and moves
  // the insertion point behind it. The new index, or -1 when memory ran out
  // (the insertion point then stays).
  template <class Creator>
  int32_t AddElement(const Creator& creator) {
    if (insertion_point_ == -1) return elements_.Add(creator);
    const int32_t index = elements_.Insert(creator, insertion_point_);
    if (index != -1) ++insertion_point_;
    return index;
  }
  // Adds an element at index (-1 appends). The new index or -1.
  int32_t InsertElement(const THTMLCreator& creator, int32_t index);
  // Removes the elements first to last - 1 (clamped to the document).
  void RemoveElements(int32_t first, int32_t last);
  int32_t ElementCount() const { return elements_.Count(); }
  // The element at 0 <= index < ElementCount(); not checked.
  THTMLElement Element(int32_t index) { return THTMLElement(elements_.Get(index)); }
  const TPackedRecordList& Elements() const { return elements_; }

  // --- Renderings (html_render.cpp) ---
  // Two-pass: with a null buffer the result is the room needed, terminator
  // included; with a buffer the text and a NUL are written within room and
  // the same number is returned. first -1 means the whole document (last is
  // then ignored); otherwise elements first to last - 1, cut to the
  // elements there are (as RemoveElements cuts its range).
  // GetText flags: 2 leaves out tags, 1 leaves out line breaks.
  int32_t GetText(int32_t first, int32_t last, int flags, char* buffer, int32_t room);
  // The plain text; flags are accepted and ignored.
  int32_t GetPlainText(int32_t first, int32_t last, int flags, char* buffer, int32_t room);
  // The whole document, as GetText and GetPlainText with flags 0.
  int32_t RenderText(char* buffer, int32_t room) { return GetText(-1, 0, 0, buffer, room); }
  int32_t RenderPlainText(char* buffer, int32_t room) { return GetPlainText(-1, 0, 0, buffer, room); }
  // Diagnostic: writes the HTML text of elements first to last - 1 (at most
  // 4096 bytes) to "section.htm" in the current folder. 1 when written.
  int DumpSection(int32_t first, int32_t last);

  // --- Attributes of start tags (html_attribute_values.cpp) ---
  // `index` is a start tag's index and `name` the span of one of its
  // attribute names (html_attributes.h).
  // The attribute's decoded value (DecodeAttributeValue; "" when it has
  // none) into buffer. 1, or 0 when it does not fit in room.
  int GetAttributeValue(int32_t index, THTMLSpan name, char* buffer, int32_t room);
  // Any span of the tag's text, as stored (CopySpan).
  int GetAttributeText(int32_t index, THTMLSpan span, char* buffer, int32_t room);
  // Rebuilds the tag with that attribute's value replaced by `value`: the
  // tag's name, then each attribute as " " + name as written, and, for one
  // with a value, "=" and the value in double quotes (the given value, a
  // double quote in it written as "&quot;" so that it cannot end the value;
  // the others' stored bytes, AttachedValueSpan). A bare attribute stays
  // bare, also when another follows it. The rebuilt text
  // keeps at most kTokenSize bytes: a piece that does not fit is dropped and
  // reported. The element's class is chosen by name again; sets
  // kFlagModified. Returns the tag's index and the attribute's name span in
  // the rebuilt text; (-1, -1, -1) when memory ran out, and the tag then
  // stays as it was. Not to be called between BeginWrite and EndWrite.
  THTMLElementSpan SetAttributeValue(int32_t index, THTMLSpan name, const char* value);
  // Rebuilds the tag as SetAttributeValue does, without that attribute.
  // 1, or 0 when memory ran out (the tag stays as it was).
  int RemoveAttribute(int32_t index, THTMLSpan name);

  // --- Links (html_links.cpp) ---
  // The link attributes "HREF", "SRC", "BACKGROUND" and "CODEBASE", visited
  // in that order; values are read decoded into 1024 bytes, and a longer
  // value is neither compared nor changed.
  // Drops every link attribute whose value is empty: an A start tag goes
  // with the next A end tag (up to the next A start tag; the contents stay),
  // any other tag keeps itself and loses only the empty attribute.
  void RemoveEmptyLinks();
  // Every link value equal to `old_link` (ignoring case) becomes `new_link`
  // (the first attribute of each name in a tag). 1 when one changed.
  int ReplaceLink(const char* old_link, const char* new_link);
  // 1 when some link value equals `link`, ignoring case.
  int HasLink(const char* link);
  // Reduces every local link value (IsLocalLink) to its file name and
  // extension (StripLinkPath). 1 when one changed.
  int StripLinkPaths();

  // --- Repeat blocks and newest time (html_repeat_blocks.cpp) ---
  // 1 when an element first to last - 1 (first -1: the whole document)
  // matches `length` bytes of text (-1: its own length; THTMLElement::Match);
  // spaces and line breaks are never examined, tags not with flags 2.
  int ContainsText(int32_t first, int32_t last, int flags, const char* text, int32_t length);
  // Registers a repeat block (repeat_block.h) for ExpandRepeatBlocks. 1, or
  // 0 when memory ran out.
  int AddRepeatBlock(const char* marker, THTMLRepeatBegin begin, THTMLRepeatNext next, THTMLRepeatEnd end,
                     int32_t count);
  // For each repeat block, in the order added, those added while this runs
  // included: finds the row around its marker (THTMLFinder::FindRepeatBlock;
  // none: the block is passed over), cuts the row's HTML out and, when begin
  // accepts, writes it back at the row's place once per item through the
  // write path, so that the variables in it are resolved again for each item:
  // at most count rows, next called after each and the rows stopping when it
  // returns 0; then end. The complete flag is as it was before each row. The
  // insertion point is left behind the last row written; the records stay.
  // Returns 1.
  int ExpandRepeatBlocks();
  int32_t RepeatBlockCount() const { return static_cast<int32_t>(repeat_blocks_.size()); }
  // Forgets the repeat blocks, for a document written again from the start.
  void ClearRepeatBlocks() { repeat_blocks_.clear(); }
  // The newest time becomes `time` when that is later (an equal time
  // changes nothing).
  void UpdateNewestTime(const TTime& time);

  // --- State the owner reads and sets ---
  int flags() const { return flags_; }
  void SetFlags(int bits) { flags_ |= bits; }
  void ClearFlags(int bits) { flags_ &= ~bits; }
  // Whether the tokenizer stands between "<" and ">" (a resolver asks this
  // to know that its variable stood inside markup).
  bool InTag() const { return in_tag_ != 0; }
  // Where in the markup it is reading the tokenizer stands, as a browser
  // reads a start tag (html_quote_state.cpp). A value written anywhere in
  // markup but inside a double-quoted attribute value (unquoted,
  // single-quoted, or where a name would stand) must not hold blanks,
  // quotes, "`" or "="; and one written right after "=" must not be empty,
  // or the next attribute would become its value.
  enum class MarkupPlace { kText, kDoubleQuotedValue, kValueStart, kOther };
  MarkupPlace PlaceInMarkup() const;
  // The resolver is not owned; null (the default) recognises no variables.
  THTMLResolver* resolver() const { return resolver_; }
  void set_resolver(THTMLResolver* resolver) { resolver_ = resolver; }
  // The index at which AddElement inserts; -1 appends.
  int32_t insertion_point() const { return insertion_point_; }
  void set_insertion_point(int32_t index) { insertion_point_ = index; }
  // The newest content time that went into the document.
  const TTime& newest_time() const { return newest_time_; }
  // Bytes dropped from over-long words and tags since construction.
  int64_t dropped_bytes() const { return dropped_bytes_; }

 private:
  // SetAttributeValue, or with a null value RemoveAttribute.
  THTMLElementSpan RebuildTag(int32_t index, THTMLSpan name, const char* value);
  // Takes the run of bytes from `at` on that have no meaning of their own
  // in the text or the tag state, as WriteByte would one by one; returns
  // where the run stops.
  const unsigned char* TakeTextRun(const unsigned char* at, const unsigned char* end);
  const unsigned char* TakeTagRun(const unsigned char* at, const unsigned char* end);
  // Takes the blanks and line ends from `at` on that stand between words
  // (no word being gathered, no literal text), as WriteInText would one by
  // one; returns where they stop.
  const unsigned char* TakeBlanks(const unsigned char* at, const unsigned char* end);
  // Whether "$" (and 0xBB in a tag) opens a variable.
  bool VariablesOpen() const;
  void AddRunToToken(const unsigned char* run, int length);
  void WriteByte(unsigned char b);
  void WriteInVariable(unsigned char b);
  void WriteInTag(unsigned char b);
  void WriteInText(unsigned char b);
  void AddToToken(unsigned char b);
  // Adds the token as a word when it is not empty, then empties it.
  void EndWord();
  // Adds a space element for the implied blank, if one is pending.
  void KeepImpliedBlank();
  // A blank or a line end between words: the pending implied blank, then a
  // space (a line break, which marks the document as having its own).
  void AddSpace();
  void AddLineBreak();
  // Empties the token, reporting once what an over-long token lost.
  void ResetToken();
  // Writes bytes with kFlagLiteral set, then clears it.
  void WriteLiteral(const char* text, int count);
  // Leaves the variable state and hands the name to the resolver.
  void ResolveVariable();
  // Leaves the variable state, copying "$" and the name into `literal`
  // (room for 2 + kNameSize bytes); returns the bytes copied.
  int TakeVariable(char* literal);

  int in_tag_ = 0;
  char token_[kTokenSize];
  int token_length_ = 0;
  // A blank ended the last word and left no element: the renderings put it
  // back between two words, so it becomes a space element only when
  // something other than a word follows (a blank, a line break, a tag or
  // the end of the text). Every blank of the text thus comes back once.
  bool implied_blank_ = false;
  int in_variable_ = 0;
  char name_[kNameSize];
  int name_length_ = 0;
  int32_t insertion_point_ = -1;
  int flags_ = 0;
  TPackedRecordList elements_;
  THTMLResolver* resolver_ = nullptr;
  TTime newest_time_;
  std::vector<std::unique_ptr<THTMLRepeatBlock>> repeat_blocks_;
  int token_dropped_ = 0;  // bytes the current token lost
  int64_t dropped_bytes_ = 0;
};
