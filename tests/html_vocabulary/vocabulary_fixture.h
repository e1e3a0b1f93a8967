// The tag fixture (tests/tag_support) with the real vocabulary registered:
// the test content, given the values the tags show (descriptions, page
// prefixes, senders, link addresses and sizes, votes and colours) and one
// fixed time for every item, the settings the mailto links and fragments
// read, the time zone UTC, and a page generator that records the pages it
// is asked for.
#pragma once

#include <brontel/content.h>
#include <brontel/forum.h>
#include <brontel/mail.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/html/tags/content_kind.h"
#include "engine/html/tags/tag_vocabulary.h"
#include "tests/tag_support/tag_fixture.h"

namespace vocabtest {

// The time of every item: Saturday 2026-03-14 15:09:26.
inline TTime FixedTime() { return TTime(2026, 3, 14, 15, 9, 26); }

struct ItemValues {
  uint32_t number;
  std::vector<std::pair<const char*, const char*>> texts;
  std::vector<std::pair<const char*, int32_t>> numbers;
};

struct ObjectValues {
  const char* name;
  int32_t kind;
  std::vector<std::pair<const char*, const char*>> texts;
  std::vector<std::pair<const char*, int32_t>> numbers;
  std::vector<ItemValues> items;
};

// Sets values on an object and its items, and the fixed time on every item
// from 1 to item_count.
inline bool SetValues(const std::string& folder, const ObjectValues& values, uint32_t item_count) {
  TContentObjectPtr object = NewContentObject(values.kind);
  if (!object || !object->Open(values.name, folder.c_str(), TForum::kReadWrite, 0, TForum::kShareExclusive)) return false;
  for (const auto& [key, text] : values.texts) object->String(key, text);
  for (const auto& [key, number] : values.numbers) object->Number(key, number);
  for (uint32_t number = 1; number <= item_count; ++number) {
    TMail item;
    if (!object->OpenMessage(number, &item)) return false;
    for (const ItemValues& item_values : values.items) {
      if (item_values.number != number) continue;
      for (const auto& [key, text] : item_values.texts) item.String(key, text);
      for (const auto& [key, value] : item_values.numbers) item.Number(key, value);
    }
    item.SetTime(FixedTime());
    item.Close();
  }
  return true;
}

class VocabularyTest : public tagtest::TagTest {
 public:
  void SetUp() override {
    setenv("TZ", "UTC0", 1);
    tzset();
    tagtest::TagTest::SetUp();
    ASSERT_TRUE(SetValues(Folder(),
                          {"Message forum", kKindForum,
                           {{"Description", "Talk about anything"}, {"HTML Filename Prefix", "qv_msg"}},
                           {},
                           {{1, {{"FROM", "Ann Lee <ann@example.org>"}}, {}}, {2, {{"Charset", "UTF-8"}}, {}}}},
                          5));
    ASSERT_TRUE(SetValues(Folder(), {"General", kKindForum, {{"HTML Filename Prefix", "qv_gen"}}, {}, {}}, 3));
    ASSERT_TRUE(SetValues(Folder(),
                          {"resource list", kKindResourceList,
                           {{"Description", "Places to go"}, {"HTML Filename Prefix", "qv_link"}},
                           {},
                           {{1, {{"Address", "https://www.debian.org/"}}, {{"SIZE", 1536}}},
                            {2, {{"Address", "https://kernel.org/"}}, {{"SIZE", 100}}}}},
                          2));
    ASSERT_TRUE(SetValues(Folder(),
                          {"Colour",
                           kKindSurveyQuestion,
                           {{"HTML Filename Prefix", "qv_colour"}},
                           {{"Total Vote Count", 3}},
                           {{1, {}, {{"Vote Count", 1}, {"Color", 0x0000FF}}}, {2, {}, {{"Vote Count", 2}, {"Color", 0xFF8000}}}}},
                          2));
    ASSERT_TRUE(SetValues(Folder(), {"Unknown", kKindSurveyQuestion, {{"HTML Filename Prefix", "qv_unknown"}}, {}, {}}, 2));
    settings_->SetString("BBS Short Name", "My Site");
    settings_->SetString("E-Mail Address", "bbs@example.org");
    settings_->SetString("Local directory", site_.path().c_str());
  }
  void TearDown() override {
    tagtest::TagTest::TearDown();
    unsetenv("TZ");
    tzset();
  }

  void AddTags(TTagProcessor& processor) override {
    settings_->SetString("Program directory", QV_SOURCE_DIR "/app/first-run");
    RegisterTags(processor, *settings_, {&RecordPage, this}, &back_page_);
  }

  // The generator: records "type:name" and succeeds unless the type is
  // refused.
  static int RecordPage(void* context, const char* page, const char* type) {
    auto* test = static_cast<VocabularyTest*>(context);
    test->generated_.push_back(std::string(type) + ":" + page);
    return test->refused_type_ != type;
  }

  qvtest::TempDir site_;
  std::string back_page_ = "index.htm";
  std::vector<std::string> generated_;
  std::string refused_type_ = "none";
};

}  // namespace vocabtest
