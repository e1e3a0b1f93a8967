// Tags for tests of the tag engine, one per tag class, that write what they
// were given or what their context opened:
//   SPLIT      (a TTag) "[prefix|prefix|name|(argument|argument)]"
//   ARGS       (global) "<count>:" then each argument in braces
//   FAIL       (global) fails, recording its first argument as the reason
//   OBJECT_NAME      (object, forum) the open object's "Name"
//   LIST_NAME        (object, resource list), QUESTION_NAME (survey question)
//   MESSAGE_SUBJECT  (message, forum) the open message's "SUBJECT"
//   MESSAGE_BODY     (message, forum) the open message's text, as HTML
//   LINK_SUBJECT     (message, resource list)
//   ANSWER_SUBJECT   (message, survey question)
#pragma once

#include <brontel/mail.h>

#include <memory>
#include <string>

#include "engine/html/html_document.h"
#include "engine/html/tags/message_tag.h"
#include "engine/html/tags/object_tag.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_processor.h"
#include "engine/html/tags/tag_value.h"

namespace tagtest {

class SplitTag : public TTag {
 public:
  SplitTag() : TTag("SPLIT") {}
  int Evaluate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
               const char* const* arguments, int argument_count) override {
    std::string text = "[";
    for (int i = 0; i < prefix_count; ++i) text += std::string(prefixes[i]) + "|";
    text += name();
    if (argument_count) {
      text += "|(";
      for (int i = 0; i < argument_count; ++i) text += (i ? "|" : "") + std::string(arguments[i]);
      text += ")";
    }
    WriteTagText(document, text + "]");
    return 1;
  }
  int Iterate(THTMLDocument&, const char* const*, int, const char* const*, int) override { return 1; }
};

class ArgsTag : public TGlobalTag {
 public:
  ArgsTag() : TGlobalTag("ARGS") {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override {
    std::string text = std::to_string(argument_count) + ":";
    for (int i = 0; i < argument_count; ++i) text += "{" + std::string(arguments[i]) + "}";
    WriteTagText(document, text);
    return 1;
  }
};

class FailTag : public TGlobalTag {
 public:
  FailTag() : TGlobalTag("FAIL") {}
  int WriteValue(THTMLDocument&, const char* const* arguments, int argument_count) override {
    if (argument_count) SetTagError("%s", arguments[0]);
    return 0;
  }
};

class ObjectNameTag : public TObjectTag {
 public:
  ObjectNameTag(const char* name, int32_t kind) : TObjectTag(name, kind) {}
  int WriteValue(THTMLDocument& document, const char* const*, int) override {
    WriteTagText(document, TTagEngine::Instance().objects().open_object()->String("Name"));
    return 1;
  }
};

class MessageValueTag : public TMessageTag {
 public:
  // The open message's value of `key`, or with a null key its text as HTML.
  MessageValueTag(const char* name, int32_t kind, const char* key) : TMessageTag(name, kind), key_(key) {}
  int WriteValue(THTMLDocument& document, const char* const*, int) override {
    TMail* message = TTagEngine::Instance().messages().open_message();
    if (key_) {
      WriteTagText(document, message->String(key_));
      return 1;
    }
    std::string body(static_cast<size_t>(message->ContentSize()), '\0');
    message->Seek(0);
    body.resize(static_cast<size_t>(std::max(0, message->Read(body.data(), static_cast<int32_t>(body.size())))));
    WriteTagHtml(document, body);
    return 1;
  }

 private:
  const char* key_;
};

// Registers every probe tag.
inline void AddProbeTags(TTagDictionary& dictionary) {
  dictionary.Add(std::make_unique<SplitTag>());
  dictionary.Add(std::make_unique<ArgsTag>());
  dictionary.Add(std::make_unique<FailTag>());
  dictionary.Add(std::make_unique<ObjectNameTag>("OBJECT_NAME", kKindForum));
  dictionary.Add(std::make_unique<ObjectNameTag>("LIST_NAME", kKindResourceList));
  dictionary.Add(std::make_unique<ObjectNameTag>("QUESTION_NAME", kKindSurveyQuestion));
  dictionary.Add(std::make_unique<MessageValueTag>("MESSAGE_SUBJECT", kKindForum, "SUBJECT"));
  dictionary.Add(std::make_unique<MessageValueTag>("MESSAGE_BODY", kKindForum, nullptr));
  dictionary.Add(std::make_unique<MessageValueTag>("LINK_SUBJECT", kKindResourceList, "SUBJECT"));
  dictionary.Add(std::make_unique<MessageValueTag>("ANSWER_SUBJECT", kKindSurveyQuestion, "SUBJECT"));
}

// Writes the template through the resolver in one pass, expands its
// repetitions and gives the page's HTML text.
inline std::string Generate(THTMLResolver& resolver, const std::string& text) {
  THTMLDocument document;
  document.set_resolver(&resolver);
  document.BeginWrite();
  document.Write(text.data(), static_cast<int>(text.size()));
  document.EndWrite();
  document.ExpandRepeatBlocks();
  std::string html(static_cast<size_t>(document.GetText(-1, 0, 0, nullptr, 0)), '\0');
  document.GetText(-1, 0, 0, html.data(), static_cast<int32_t>(html.size()));
  html.pop_back();
  return html;
}

}  // namespace tagtest
