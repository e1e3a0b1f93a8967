// The write path of THTMLDocument: a tokenizer with three states (text, tag,
// variable) defined byte by byte, with no look-ahead, so that its result does
// not depend on where the pieces given to Write end. Runs of bytes that have
// no meaning of their own in the current state are taken in one go; a run
// that ends inside the piece becomes its element without passing through
// the token. Blanks and line ends between words (indentation, empty lines)
// are taken in one go too, each still its own element.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/html/html_creators.h"
#include "engine/html/html_document.h"
#include "engine/html/html_resolver.h"
#include "engine/html/token_overflow.h"

namespace {

constexpr unsigned char kVariableOpenInTag = 0xBB;
constexpr unsigned char kVariableCloseInTag = 0xAB;
// A variable written back as text: "$", the name and one more byte.
constexpr int kLiteralSize = 1 + THTMLDocument::kNameSize + 1;

// The first byte from `at` on that is one of kStops, or `end`: sixteen bytes
// at a time where the processor compares them at once.
template <unsigned char... kStops>
const unsigned char* FindStop(const unsigned char* at, const unsigned char* end) {
#if defined(__SSE2__)
  for (; end - at >= 16; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i hits = (_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kStops))) | ...);
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return at + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  while (at < end && ((*at != kStops) && ...)) ++at;
  return at;
}

// The bytes that end a run of ordinary bytes in the text and the tag state;
// "$" (and 0xBB in a tag) only while variables are recognised.
const unsigned char* FindTextStop(const unsigned char* at, const unsigned char* end, bool variables) {
  return variables ? FindStop<' ', '\n', '\r', '<', '$'>(at, end) : FindStop<' ', '\n', '\r', '<'>(at, end);
}

const unsigned char* FindTagStop(const unsigned char* at, const unsigned char* end, bool variables) {
  return variables ? FindStop<'>', '\r', '\n', '$', kVariableOpenInTag>(at, end) : FindStop<'>', '\r', '\n'>(at, end);
}

}  // namespace

int THTMLDocument::BeginWrite() {
  in_tag_ = 0;
  in_variable_ = 0;
  ResetToken();
  name_length_ = 0;
  implied_blank_ = false;
  return 1;
}

void THTMLDocument::Write(const char* text, int count) {
  const auto* at = reinterpret_cast<const unsigned char*>(text);
  const auto* const end = at + (count > 0 ? count : 0);
  while (at < end) {
    if (!in_variable_) at = in_tag_ ? TakeTagRun(at, end) : TakeTextRun(at, end);
    if (at < end) WriteByte(*at++);
  }
}

bool THTMLDocument::VariablesOpen() const { return (flags_ & kFlagLiteral) == 0 && resolver_ != nullptr; }

const unsigned char* THTMLDocument::TakeTextRun(const unsigned char* at, const unsigned char* end) {
  const unsigned char* stop = FindTextStop(at, end, VariablesOpen());
  const int length = static_cast<int>(stop - at);
  if (length == 0) return TakeBlanks(at, end);
  // A whole word between two bytes that end it (a blank that does not join
  // it, a line feed or "<") becomes its element at once.
  const bool ends_word = stop < end && (*stop == '\n' || *stop == '<' || (*stop == ' ' && !(flags_ & kFlagLiteral)));
  if (token_length_ == 0 && ends_word && length <= kTokenSize) {
    implied_blank_ = false;
    AddElement(THTMLWordCreator(reinterpret_cast<const char*>(at), length));
    if (*stop != ' ') return stop;
    implied_blank_ = true;  // the blank that ended the word, as WriteInText takes it
    return stop + 1;
  }
  AddRunToToken(at, length);
  return stop;
}

void THTMLDocument::AddSpace() {
  KeepImpliedBlank();
  AddElement(THTMLSpaceCreator());
}

void THTMLDocument::AddLineBreak() {
  KeepImpliedBlank();
  AddElement(THTMLLineBreakCreator());
  flags_ |= kFlagOwnLineBreaks;
}

const unsigned char* THTMLDocument::TakeBlanks(const unsigned char* at, const unsigned char* end) {
  // A blank ends a word or joins a literal one: WriteInText takes those.
  if (token_length_ > 0 || (flags_ & kFlagLiteral)) return at;
  for (; at < end; ++at) {
    if (*at == ' ') {
      AddSpace();
    } else if (*at == '\n') {
      AddLineBreak();
    } else if (*at != '\r') {
      break;
    }
  }
  return at;
}

const unsigned char* THTMLDocument::TakeTagRun(const unsigned char* at, const unsigned char* end) {
  const unsigned char* stop = FindTagStop(at, end, VariablesOpen());
  const int length = static_cast<int>(stop - at);
  if (length == 0) return stop;
  // A whole tag text up to its ">" becomes its element at once.
  if (token_length_ == 0 && stop < end && *stop == '>' && length <= kTokenSize) {
    const auto* tag = reinterpret_cast<const char*>(at);
    if (tag[0] == '/') AddElement(THTMLEndTagCreator(tag + 1, length - 1));
    else AddElement(THTMLTagCreator(tag, length));
    in_tag_ = 0;
    return stop + 1;
  }
  AddRunToToken(at, length);
  return stop;
}

int THTMLDocument::EndWrite() {
  if (in_variable_) {
    // An unfinished variable stays as literal text: "$" and its name.
    char literal[kLiteralSize];
    WriteLiteral(literal, TakeVariable(literal));
  }
  if (in_tag_) ResetToken();  // an unfinished tag is dropped
  else EndWord();
  KeepImpliedBlank();  // a blank at the very end stays too
  in_tag_ = 0;
  flags_ |= kFlagComplete;
  return 1;
}

void THTMLDocument::WriteByte(unsigned char b) {
  if (in_variable_) WriteInVariable(b);
  else if (in_tag_) WriteInTag(b);
  else WriteInText(b);
}

void THTMLDocument::WriteInVariable(unsigned char b) {
  if (b == '$' || b == kVariableCloseInTag) {
    ResolveVariable();
  } else if (b == '\r') {
    // ignored
  } else if (name_length_ == kNameSize) {
    // Too long to be a variable: "$", the name and this byte, as text.
    char literal[kLiteralSize];
    const int length = TakeVariable(literal);
    literal[length] = static_cast<char>(b);
    WriteLiteral(literal, length + 1);
  } else if (b == '\n' || b == ' ') {
    // Runs of blanks and line feeds become one blank.
    if (name_length_ == 0 || name_[name_length_ - 1] != ' ') name_[name_length_++] = ' ';
  } else {
    name_[name_length_++] = static_cast<char>(b);
  }
}

int THTMLDocument::TakeVariable(char* literal) {
  literal[0] = '$';
  std::memcpy(literal + 1, name_, static_cast<size_t>(name_length_));
  const int length = 1 + name_length_;
  in_variable_ = 0;
  name_length_ = 0;
  return length;
}

void THTMLDocument::ResolveVariable() {
  // The resolver writes into this document, which may open variables of its
  // own: hand it a copy of the name, and leave the variable state first.
  char literal[kLiteralSize];
  const int length = TakeVariable(literal);
  if (resolver_ != nullptr && resolver_->Resolve(*this, literal + 1, length - 1) != 0) return;
  literal[length] = '$';
  WriteLiteral(literal, length + 1);
}

void THTMLDocument::WriteInTag(unsigned char b) {
  switch (b) {
    case '>':
      in_tag_ = 0;
      if (token_length_ > 0) {
        if (token_[0] == '/') AddElement(THTMLEndTagCreator(token_ + 1, token_length_ - 1));
        else AddElement(THTMLTagCreator(token_, token_length_));
        ResetToken();
      }
      return;
    case '$':
    case kVariableOpenInTag:
      if (VariablesOpen()) in_variable_ = 1;
      else AddToToken(b);
      return;
    case '\r':
    case '\n':
      // Comments keep their line ends; in other tags they separate attributes.
      AddToToken(token_length_ > 0 && token_[0] == '!' ? b : ' ');
      return;
    default:
      AddToToken(b);
  }
}

void THTMLDocument::WriteInText(unsigned char b) {
  switch (b) {
    case ' ':
      if (flags_ & kFlagLiteral) {
        AddToToken(b);
      } else if (token_length_ > 0) {
        EndWord();
        implied_blank_ = true;  // a word that follows takes it back when rendered
      } else {
        AddSpace();
      }
      return;
    case '\n':
      EndWord();
      AddLineBreak();
      return;
    case '\r':
      return;
    case '$':
      if (VariablesOpen()) in_variable_ = 1;
      else AddToToken(b);
      return;
    case '<':
      EndWord();
      KeepImpliedBlank();  // a blank before a tag survives
      in_tag_ = 1;
      return;
    default:
      AddToToken(b);
  }
}

void THTMLDocument::AddToToken(unsigned char b) {
  implied_blank_ = false;  // the blank, if any, stands between two words
  if (token_length_ < kTokenSize) token_[token_length_++] = static_cast<char>(b);
  else ++token_dropped_;
}

void THTMLDocument::KeepImpliedBlank() {
  if (!implied_blank_) return;
  implied_blank_ = false;
  AddElement(THTMLSpaceCreator());
}

void THTMLDocument::AddRunToToken(const unsigned char* run, int length) {
  implied_blank_ = false;
  const int kept = std::min(length, kTokenSize - token_length_);
  std::memcpy(token_ + token_length_, run, static_cast<size_t>(kept));
  token_length_ += kept;
  token_dropped_ += length - kept;
}

void THTMLDocument::EndWord() {
  if (token_length_ == 0) return;
  AddElement(THTMLWordCreator(token_, token_length_));
  ResetToken();
}

void THTMLDocument::ResetToken() {
  token_length_ = 0;
  if (token_dropped_ == 0) return;
  dropped_bytes_ += token_dropped_;
  ReportTokenOverflow(token_dropped_);
  token_dropped_ = 0;
}

void THTMLDocument::WriteLiteral(const char* text, int count) {
  flags_ |= kFlagLiteral;
  Write(text, count);
  flags_ &= ~kFlagLiteral;
}
