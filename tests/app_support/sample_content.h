// Content files for the control center's tests, benchmark and screenshots,
// made through the engine's exported content functions: a forum with
// threads, a resource list and survey questions with answers.
#pragma once

#include <brontel/content.h>

#include <cstdint>
#include <string>
#include <vector>

namespace apptest {

// A message of "Message forum"; its index (0 when it could not be made).
// `replied_to` is the index of the message it answers, 0 for none.
int32_t AddMessage(TForum* forum, const std::string& subject, const std::string& from,
                   const std::string& body, int32_t replied_to = 0,
                   const std::string& document_type = "text/plain");
int32_t AddLink(TLinkList* list, const std::string& name, const std::string& address,
                const std::string& summary = "");
int32_t AddAnswer(TSurveyQuestion* question, const std::string& name, int32_t votes);

// A question file with its total vote count and answers {name, votes}.
void MakeQuestion(const std::string& folder, const std::string& name, int32_t total,
                  const std::vector<std::pair<std::string, int32_t>>& answers);

// The data folder (ending in "/") filled as a small community site: a few
// threads of messages, five links, two questions with their answers.
void MakeSampleSite(const std::string& folder);

// A forum of `count` messages, message n (n a multiple of ten) a reply to
// message n / 10, so replies answer messages of every age; its message
// limit raised to hold them all.
void MakeLargeForum(const std::string& folder, int32_t count);

}  // namespace apptest
