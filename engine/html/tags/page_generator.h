// The hook through which the file-name tags ($FORUM_FILENAME$,
// $MESSAGE_FILENAME$...) have the page they link to generated.
//
// The page generation run installs it when it registers its tags
// (RegisterTags, tag_vocabulary.h): a plain function and the run as its
// context. A file-name tag calls it with the page's name (the object's or
// message's page, such as "qv_msg12.htm") and the page type of the tag
// ("Forum", "Resource list", "Survey question", "Message", "Resource link"),
// with the object and, for message pages, the message it names made
// current in the tag contexts, so that the tags without prefix on the
// generated page read them. The function generates the page from the
// template of that type, unless this run generated it already, and returns
// nonzero when the page exists. It runs on the generating thread, inside the
// tag being written, and may write further documents through the same tag
// processor.
#pragma once

// (context, page name, page type) -> nonzero when the page was generated.
using TGenerateFileCallback = int (*)(void* context, const char* page_name, const char* page_type);

struct TPageGenerator {
  TGenerateFileCallback generate = nullptr;
  void* context = nullptr;

  // The callback's result; 0 without a callback.
  int Generate(const char* page_name, const char* page_type) const {
    return generate != nullptr ? generate(context, page_name, page_type) : 0;
  }
};
