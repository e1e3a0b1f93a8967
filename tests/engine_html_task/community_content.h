// A whole community made through the library's content functions, for the
// tests and the benchmark of page generation: forums of messages with
// threads of replies, one resource list and survey questions with votes.
// The site's five root pages are set in the settings as kRootPages names.
#pragma once

#include <brontel/content.h>
#include <brontel/setup.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qvtest {

struct CommunitySize {
  int forums = 20;
  int messages_per_forum = 200;
  int links = 12;
};

// Root page names by setting.
inline const std::vector<std::pair<const char*, const char*>> kRootPages = {
    {"HTML File - Forum list", "index.htm"},      {"HTML File - Message list", "messages.htm"},
    {"HTML File - Resource list", "links.htm"},   {"HTML File - Question list", "surveys.htm"},
    {"HTML File - Answer list", "results.htm"},
};

// The name of forum i; forum 0 is the default forum.
inline std::string ForumName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Forum %02d", i);
  return i == 0 ? "Message forum" : name;
}

// One message: every third answers the message two before it, every fifth
// the one before that reply; the text has paragraphs and characters that
// need escaping.
inline TMail* NewMessage(int forum, int number) {
  TMail* message = _OpenMessage(0, nullptr);
  if (message == nullptr) return nullptr;
  const std::string subject = (number % 3 == 0 ? "Re: Topic " + std::to_string(number - 2) : "Topic " + std::to_string(number)) +
                              " in " + ForumName(forum);
  message->String("SUBJECT", subject.c_str());
  message->String("FROM", ("Member " + std::to_string(number % 17) + " <member" + std::to_string(number % 17) +
                           "@example.org>").c_str());
  if (number % 3 == 0) message->Number("LINK ID", number - 2);
  if (number % 5 == 0 && number > 3) message->Number("LINK ID", number - 1);
  const std::string body = "Hello all,\r\n\r\nThis is message " + std::to_string(number) +
                           " & it says <more> than \"one\" thing about the topic, over a line long enough to be a "
                           "paragraph of its own.\r\n\r\n-- \r\nMember " + std::to_string(number % 17) + "\r\n";
  message->Write(body.c_str());
  return message;
}

// Makes the community in `data` (ending in "/") and points the settings at
// it; false when a content function failed.
inline bool MakeCommunity(const std::string& data, TSetup& setup, const CommunitySize& size = {}) {
  for (const auto& [setting, page] : kRootPages) setup.String(setting, page);
  setup.String("BBS Short Name", "Quorvane Test");
  setup.String("E-Mail Address", "community@example.org");
  for (int f = 0; f < size.forums; ++f) {
    TForum* forum = _CreateForum(ForumName(f).c_str(), data.c_str());
    if (forum == nullptr) return false;
    forum->String("DESCRIPTION", ("Talk about subject number " + std::to_string(f)).c_str());
    forum->String("HTML Filename Prefix", ("f" + std::to_string(f) + "_").c_str());
    forum->Number("Max Message Count", static_cast<uint32_t>(size.messages_per_forum * 2));
    for (int m = 1; m <= size.messages_per_forum; ++m) {
      TMail* message = NewMessage(f, m);
      const bool inserted = message != nullptr && _InsertMessage(message, forum) != 0;
      _CloseMessage(message);
      if (!inserted) return false;
    }
    _CloseForum(forum);
  }
  TLinkList* list = _CreateLinkList("Resource list", data.c_str());
  if (list == nullptr) return false;
  list->String("DESCRIPTION", "Sites our members recommend");
  list->String("HTML Filename Prefix", "link");
  for (int l = 1; l <= size.links; ++l) {
    TMail* link = _OpenLink(0, nullptr);
    if (link == nullptr) return false;
    link->String("Subject", ("Site " + std::to_string(l)).c_str());
    link->String("Address", ("https://site" + std::to_string(l) + ".example.org/").c_str());
    link->Number("SIZE", static_cast<uint32_t>(l * 40));
    link->Write("A site with useful pages.");
    _InsertLink(link, list);
    _CloseLink(link);
  }
  _CloseLinkList(list);
  const struct {
    const char* question;
    const char* prefix;
    std::vector<std::pair<const char*, int>> answers;
  } surveys[] = {{"Favourite colour", "colour", {{"Red", 5}, {"Green", 3}, {"Blue", 8}}},
                 {"Best season", "season", {{"Spring", 4}, {"Summer", 9}, {"Autumn", 2}, {"Winter", 0}}}};
  const uint32_t colours[] = {0x3b4fd0, 0x4caf50, 0xd08a17, 0x9c5bb5};
  for (const auto& survey : surveys) {
    TSurveyQuestion* question = _CreateSurveyQuestion(survey.question, data.c_str());
    if (question == nullptr) return false;
    question->String("HTML Filename Prefix", survey.prefix);
    int total = 0;
    for (size_t a = 0; a < survey.answers.size(); ++a) {
      TMail* answer = _OpenAnswer(0, nullptr);
      if (answer == nullptr) return false;
      answer->String("Subject", survey.answers[a].first);
      answer->Number("Vote Count", static_cast<uint32_t>(survey.answers[a].second));
      answer->Number("Color", colours[a]);
      total += survey.answers[a].second;
      _InsertAnswer(answer, question);
      _CloseAnswer(answer);
    }
    question->Number("Total Vote Count", static_cast<uint32_t>(total));
    _CloseSurveyQuestion(question);
  }
  return true;
}

}  // namespace qvtest
