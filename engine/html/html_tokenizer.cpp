// The write path of THTMLDocument: a byte-by-byte tokenizer with three states
// (text, tag, variable) and no look-ahead, so that its result does not depend
// on where the pieces given to Write end.
#include <cstring>

#include "engine/html/html_creators.h"
#include "engine/html/html_document.h"
#include "engine/html/html_resolver.h"
#include "engine/html/token_overflow.h"

namespace {

constexpr unsigned char kVariableOpenInTag = 0xBB;
constexpr unsigned char kVariableCloseInTag = 0xAB;
// A variable written back as text: "$", the name and one more byte.
constexpr int kLiteralSize = 1 + THTMLDocument::kNameSize + 1;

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
  for (int i = 0; i < count; ++i) WriteByte(static_cast<unsigned char>(text[i]));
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
      if ((flags_ & kFlagLiteral) == 0 && resolver_ != nullptr) in_variable_ = 1;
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
        KeepImpliedBlank();
        AddElement(THTMLSpaceCreator());
      }
      return;
    case '\n':
      EndWord();
      KeepImpliedBlank();
      AddElement(THTMLLineBreakCreator());
      flags_ |= kFlagOwnLineBreaks;
      return;
    case '\r':
      return;
    case '$':
      if ((flags_ & kFlagLiteral) == 0 && resolver_ != nullptr) in_variable_ = 1;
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
