#include "engine/html/sanitizer/mail_html_sanitizer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/html/html_attributes.h"
#include "engine/html/html_creators.h"
#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"
#include "engine/html/html_escape.h"
#include "engine/html/sanitizer/mail_allow_list.h"
#include "engine/html/sanitizer/mail_attribute_value.h"
#include "engine/html/sanitizer/mail_link_scheme.h"
#include "platform/text_case.h"

namespace {

// A tag's name: the name span without the "/" of a self-closing tag
// ("br/"), as text and length.
struct TagName {
  const char* text;
  int32_t length;
};

TagName NameOf(THTMLElement element) {
  const THTMLSpan span = TagNameSpan(element);
  int32_t length = span.Length();
  const char* text = element.Text() + (span.Found() ? span.start : 0);
  while (length > 0 && text[length - 1] == '/') --length;
  return {text, length};
}

// Whether a tag's text holds "</" + name followed by its end, a blank or
// "/": where a browser ends a script or style that the tokenizer took for
// part of a tag ("<b)x='</script>").
bool HoldsEndOf(THTMLElement element, TagName name) {
  const char* text = element.Text();
  const int32_t length = element.TextLength();
  for (int32_t at = 0; at + 2 + name.length <= length; ++at) {
    if (text[at] != '<' || text[at + 1] != '/') continue;
    if (platform::CompareNoCaseN(text + at + 2, name.text, static_cast<size_t>(name.length)) != 0) continue;
    const int32_t after = at + 2 + name.length;
    if (after == length || text[after] == ' ' || text[after] == '/') return true;
  }
  return false;
}

// Whether the tag's text, from `from` on, ends a comment: its last bytes
// are "--" or "--!" (the ">" that ended the tag completes "-->").
bool EndsComment(THTMLElement element, int32_t from) {
  const std::string_view text(element.Text() + from, static_cast<size_t>(element.TextLength() - from));
  return text.ends_with("--") || text.ends_with("--!");
}

// A comment start ("<!--") that its own ">" does not close ("<!-->" and
// "<!--->" close at once, as in a browser).
bool IsOpenComment(THTMLElement element) {
  const std::string_view text(element.Text(), static_cast<size_t>(element.TextLength()));
  if (!text.starts_with("!--")) return false;
  return text.size() > 3 && text != "!---" && !EndsComment(element, 3);
}

// A start tag whose text a browser reads as text: it does not begin with a
// letter, "!" or "?".
bool IsText(THTMLElement element) {
  if (element.TextLength() == 0) return false;
  const unsigned char first = static_cast<unsigned char>(element.Text()[0]);
  const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
  return !letter && first != '!' && first != '?';
}

bool SameName(TagName a, TagName b) {
  return a.length == b.length && platform::CompareNoCaseN(a.text, b.text, static_cast<size_t>(a.length)) == 0;
}

// The most elements kept open at once; a deeper one is dropped and its
// content stays. Mail needs far fewer; a browser stops nesting at a few
// hundred (the page around the mail counts too), and every walk over the
// open elements stays short.
constexpr size_t kMaxOpenElements = 128;

class TMailSanitizer {
 public:
  TMailSanitizer(THTMLDocument& source, THTMLDocument& target) : source_(source), target_(target) {}

  void Run() {
    const int32_t count = source_.ElementCount();
    for (int32_t i = 0; i < count; ++i) {
      const THTMLElement element = source_.Element(i);
      switch (element.Kind()) {
        case kKindStartTag:
          if (IsOpenComment(element)) i = CommentEnd(i);
          else if (IsMailCodeElement(NameOf(element).text, NameOf(element).length)) i = CodeEnd(i);
          else if (IsText(element)) AddText(element);
          else StartTag(element);
          break;
        case kKindEndTag:
          EndTag(element);
          break;
        default:
          target_.AddElement(THTMLTextCreator(element.ClassCode(), element.Text(), element.TextLength()));
      }
    }
    CloseDownTo(0);
  }

 private:
  // The index of the element that holds the end of the comment starting at
  // `start`, or the last index when none does. The comment ends, as in a
  // browser, at the first "-->" (or "--!>"): a tag whose text ends in "--"
  // or "--!", or a word that holds "-->", whose rest is text again.
  int32_t CommentEnd(int32_t start) {
    const int32_t count = source_.ElementCount();
    for (int32_t i = start + 1; i < count; ++i) {
      const THTMLElement element = source_.Element(i);
      if (element.Kind() == kKindWord) {
        const std::string_view word(element.Text(), static_cast<size_t>(element.TextLength()));
        const size_t end = word.find("-->");
        if (end == std::string_view::npos) continue;
        const std::string_view rest = word.substr(end + 3);
        if (!rest.empty()) target_.AddElement(THTMLWordCreator(rest.data(), static_cast<int>(rest.size())));
        return i;
      }
      if ((element.Kind() & kKindTag) && EndsComment(element, 0)) return i;
    }
    return count - 1;
  }

  // A "<" that a browser does not read as markup (followed by a blank, a
  // digit, "=" and the like: "a < b", "<3") is text: the tag's text comes
  // back between "&lt;" and "&gt;", escaped.
  void AddText(THTMLElement element) {
    std::string text = "<" + std::string(element.Text(), static_cast<size_t>(element.TextLength())) + ">";
    EncodeEntities(text);
    target_.AddElement(THTMLWordCreator(text.data(), static_cast<int>(text.size())));
  }

  // The index of the element that ends the code element starting at
  // `start` (its end tag), or the last index when none does.
  int32_t CodeEnd(int32_t start) {
    const TagName name = NameOf(source_.Element(start));
    const int32_t count = source_.ElementCount();
    for (int32_t i = start + 1; i < count; ++i) {
      const THTMLElement element = source_.Element(i);
      if (element.Kind() == kKindEndTag && SameName(NameOf(element), name)) return i;
      if (element.Kind() == kKindStartTag && HoldsEndOf(element, name)) return i;
    }
    return count - 1;
  }

  void StartTag(THTMLElement element) {
    const TagName name = NameOf(element);
    const TMailElementRule* rule = FindMailElement(name.text, name.length);
    if (!rule) return;
    CloseImplied(*rule);
    if (!HasContext(*rule) || TooManyAlike(*rule)) return;
    if (!rule->is_void && open_.size() >= kMaxOpenElements) return;
    const std::string text = StartTagText(element, *rule);
    target_.AddElement(THTMLTagCreator(text.data(), static_cast<int>(text.size())));
    if (rule->is_void) return;
    open_.push_back(rule);
    ++open_counts_[rule];
  }

  void EndTag(THTMLElement element) {
    const TagName name = NameOf(element);
    const TMailElementRule* rule = FindMailElement(name.text, name.length);
    if (!rule || open_counts_[rule] == 0) return;
    size_t at = open_.size();
    while (open_[--at] != rule) {
    }
    CloseDownTo(at);
  }

  // Closes what a browser would close before the element opens.
  void CloseImplied(const TMailElementRule& rule) {
    size_t outermost = open_.size();
    for (size_t at = open_.size(); at-- > 0;) {
      const uint32_t group = open_[at]->group;
      if (group & rule.stops_at) break;
      if (group & rule.closes) outermost = at;
    }
    CloseDownTo(outermost);
  }

  bool HasContext(const TMailElementRule& rule) const {
    if (rule.needs == kMailGroupNone) return true;
    for (size_t at = open_.size(); at-- > 0;) {
      const uint32_t group = open_[at]->group;
      if (group & (rule.needs | rule.needs_within)) return (group & rule.needs) != 0;
    }
    return false;
  }

  // Whether kMaxAlikeFormatting formatting elements of this name are open
  // inside the innermost open table cell (or outside any).
  bool TooManyAlike(const TMailElementRule& rule) const {
    if (!rule.is_formatting) return false;
    int alike = 0;
    for (size_t at = open_.size(); at-- > 0 && !(open_[at]->group & kMailGroupCell);) {
      if (open_[at] == &rule) ++alike;
    }
    return alike >= kMaxAlikeFormatting;
  }

  // Writes the end tags of the open elements from the innermost down to
  // the one at `depth`, which is closed too.
  void CloseDownTo(size_t depth) {
    while (open_.size() > depth) {
      const TMailElementRule* rule = open_.back();
      open_.pop_back();
      --open_counts_[rule];
      target_.AddElement(THTMLEndTagCreator(rule->name, static_cast<int>(std::strlen(rule->name))));
    }
  }

  // The tag's name and allowed attributes, each once, as the browser will
  // read them; an attribute that would make the text longer than a tag
  // may be is left out.
  static std::string StartTagText(THTMLElement element, const TMailElementRule& rule) {
    std::string text = rule.name;
    std::vector<std::string> written;
    for (THTMLSpan name = NextAttribute(element, TagNameSpan(element)); name.Found(); name = NextAttribute(element, name)) {
      const char* name_text = element.Text() + name.start;
      if (!IsMailAttribute(name_text, name.Length())) continue;
      std::string attribute(name_text, static_cast<size_t>(name.Length()));
      for (char& c : attribute) c = static_cast<char>(platform::FoldCase(static_cast<unsigned char>(c)));
      if (std::find(written.begin(), written.end(), attribute) != written.end()) continue;
      const THTMLSpan value = AttachedValueSpan(element, name);
      std::string piece = " " + attribute;
      if (value.Found()) {
        const bool is_link = IsMailLinkAttribute(name_text, name.Length());
        const std::string decoded = DecodeMailAttributeValue(element.Text() + value.start, value.Length(), is_link);
        if (is_link && !IsAllowedMailLink(decoded)) continue;
        piece += "=\"" + EncodeMailAttributeValue(decoded) + "\"";
      }
      if (text.size() + piece.size() > static_cast<size_t>(THTMLDocument::kTokenSize)) continue;
      text += piece;
      written.push_back(std::move(attribute));
    }
    return text;
  }

  THTMLDocument& source_;
  THTMLDocument& target_;
  std::vector<const TMailElementRule*> open_;
  std::unordered_map<const TMailElementRule*, int32_t> open_counts_;
};

}  // namespace

void SanitizeMailHtml(THTMLDocument& source, THTMLDocument& target) { TMailSanitizer(source, target).Run(); }

void SanitizeMailHtml(THTMLDocument& document) {
  THTMLDocument sanitized;
  SanitizeMailHtml(document, sanitized);
  document.RemoveElements(0, document.ElementCount());
  document.set_insertion_point(-1);
  for (int32_t i = 0; i < sanitized.ElementCount(); ++i) {
    const THTMLElement element = sanitized.Element(i);
    document.AddElement(THTMLTextCreator(element.ClassCode(), element.Text(), element.TextLength()));
  }
}

std::string SanitizeMailHtml(const char* html, size_t length) {
  THTMLDocument source;
  source.BeginWrite();
  for (size_t done = 0; done < length;) {
    const size_t piece = std::min(length - done, static_cast<size_t>(INT_MAX));
    source.Write(html + done, static_cast<int>(piece));
    done += piece;
  }
  source.EndWrite();
  THTMLDocument sanitized;
  SanitizeMailHtml(source, sanitized);
  std::string text(static_cast<size_t>(sanitized.GetText(-1, 0, 0, nullptr, 0)), '\0');
  sanitized.GetText(-1, 0, 0, text.data(), static_cast<int32_t>(text.size()));
  text.pop_back();
  return text;
}
