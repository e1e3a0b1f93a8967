// Where in a start tag the tokenizer stands: the attribute states of an
// HTML parser, run over the tag text read so far.
#include "engine/html/html_document.h"

namespace {

// The state reached after a character: kBeforeValue lies between the equals sign and the value's
// first character, while kDouble and kSingle last until their own quote character comes.
enum class TagState { kName, kBeforeAttribute, kAttribute, kAfterAttribute, kBeforeValue, kDouble, kSingle, kUnquoted };

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Advances by one character and depends on nothing but its arguments. For A HREF="x the states run
// from kName through kBeforeAttribute, kAttribute and kBeforeValue to kDouble.
TagState Step(TagState state, unsigned char c) {
  switch (state) {
    case TagState::kName:
    case TagState::kBeforeAttribute:
      if (IsSpace(c) || c == '/') return TagState::kBeforeAttribute;
      return state == TagState::kName ? TagState::kName : TagState::kAttribute;
    case TagState::kAttribute:
      if (c == '=') return TagState::kBeforeValue;
      return IsSpace(c) || c == '/' ? TagState::kAfterAttribute : TagState::kAttribute;
    case TagState::kAfterAttribute:
      // Blanks may stand before the equals sign, so the name just read can still receive a value
      // here.
      if (c == '=') return TagState::kBeforeValue;
      if (IsSpace(c)) return TagState::kAfterAttribute;
      return c == '/' ? TagState::kBeforeAttribute : TagState::kAttribute;
    case TagState::kBeforeValue:
      if (IsSpace(c)) return TagState::kBeforeValue;
      if (c == '"') return TagState::kDouble;
      return c == '\'' ? TagState::kSingle : TagState::kUnquoted;
    case TagState::kDouble:
      return c == '"' ? TagState::kBeforeAttribute : TagState::kDouble;
    case TagState::kSingle:
      return c == '\'' ? TagState::kBeforeAttribute : TagState::kSingle;
    case TagState::kUnquoted:
      // A slash or a quote inside an unquoted value is part of it; only white space ends the
      // value.
      return IsSpace(c) ? TagState::kBeforeAttribute : TagState::kUnquoted;
  }
  return state;
}

}  // namespace

// The state is worked out from the start of the token on each call, so nothing has to be kept in
// step as the token grows, but the cost rises with its length.
THTMLDocument::MarkupPlace THTMLDocument::PlaceInMarkup() const {
  if (!InTag()) return MarkupPlace::kText;
  // A comment or declaration has no attributes: nothing there is quoted.
  if (token_length_ > 0 && token_[0] == '!') return MarkupPlace::kOther;
  TagState state = TagState::kName;
  for (int i = 0; i < token_length_; ++i) state = Step(state, static_cast<unsigned char>(token_[i]));
  // Single-quoted and unquoted values have no place of their own and come out as kOther.
  if (state == TagState::kDouble) return MarkupPlace::kDoubleQuotedValue;
  return state == TagState::kBeforeValue ? MarkupPlace::kValueStart : MarkupPlace::kOther;
}
