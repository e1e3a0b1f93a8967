/*
 * Fills a data folder with content files through the engine's exported functions. An item is
 * opened blank, given its fields, inserted into its open parent and closed, and the index from the
 * insertion is handed back. Those indexes link replies to earlier messages, so a message must be
 * inserted before its answers. A parent stays open for all its insertions and is closed last.
 */
#include "tests/app_support/sample_content.h"

#include <brontel/forum.h>
#include <brontel/mail.h>

namespace apptest {

// Index 0 with no forum opens a new message that belongs to no file until _InsertMessage. Real
// indexes start at 1, so 0 can mean failure in the result and "answers nothing" in replied_to.
int32_t AddMessage(TForum* forum, const std::string& subject, const std::string& from, const std::string& body,
                   int32_t replied_to, const std::string& document_type) {
  TMail* message = _OpenMessage(0, nullptr);
  if (message == nullptr) return 0;
  message->String("Subject", subject.c_str());
  message->String("From", from.c_str());
  message->String("Document Type", document_type.c_str());
  if (replied_to != 0) message->Number("LINK ID", replied_to);
  // An empty body skips the write and leaves a message with header fields alone.
  if (!body.empty()) message->Write(body.data(), static_cast<int32_t>(body.size()));
  const auto index = static_cast<int32_t>(_InsertMessage(message, forum));
  _CloseMessage(message);
  return index;
}

int32_t AddLink(TLinkList* list, const std::string& name, const std::string& address, const std::string& summary) {
  TMail* link = _OpenLink(0, nullptr);
  if (link == nullptr) return 0;
  link->String("Subject", name.c_str());
  link->String("Address", address.c_str());
  if (!summary.empty()) link->Write(summary.data(), static_cast<int32_t>(summary.size()));
  const auto index = static_cast<int32_t>(_InsertLink(link, list));
  _CloseLink(link);
  return index;
}

int32_t AddAnswer(TSurveyQuestion* question, const std::string& name, int32_t votes) {
  TMail* answer = _OpenAnswer(0, nullptr);
  if (answer == nullptr) return 0;
  answer->String("Subject", name.c_str());
  answer->Number("Vote Count", votes);
  const auto index = static_cast<int32_t>(_InsertAnswer(answer, question));
  _CloseAnswer(answer);
  return index;
}

// The total is stored as given, not summed from the answers, so callers keep the two in step: 7
// for votes of 3 and 4.
void MakeQuestion(const std::string& folder, const std::string& name, int32_t total,
                  const std::vector<std::pair<std::string, int32_t>>& answers) {
  TSurveyQuestion* question = _CreateSurveyQuestion(name.c_str(), folder.c_str());
  if (question == nullptr) return;
  question->Number("Total Vote Count", total);
  for (const auto& [answer, votes] : answers) AddAnswer(question, answer, votes);
  _CloseSurveyQuestion(question);
}

void MakeSampleSite(const std::string& folder) {
  TForum* forum = _CreateForum("Message forum", folder.c_str());
  forum->Number("Max Message Count", 100);
  // The returned indexes build the threads: this message gets one reply, while the meeting message
  // gets a reply that is itself answered, a thread three deep.
  const int32_t welcome = AddMessage(forum, "Welcome to the club pages", "Ann Webb <ann@example.org>",
                                     "Hello everyone,\r\nthis is where we talk about the club.\r\n");
  AddMessage(forum, "Re: Welcome to the club pages", "bob@example.net", "Thanks, Ann!\r\n", welcome);
  const int32_t meeting = AddMessage(forum, "Meeting on Friday", "Carla <carla@example.com>",
                                     "We meet at 8 pm in the hall.\r\nBring your photos.\r\n");
  const int32_t reply = AddMessage(forum, "Re: Meeting on Friday", "dave@example.org", "I'll be there.\r\n", meeting);
  AddMessage(forum, "Re: Re: Meeting on Friday", "Carla <carla@example.com>", "Great, see you.\r\n", reply);
  // The one HTML message here; the 0 has to be spelled out to reach the document type argument.
  AddMessage(forum, "Photos from the summer trip", "Ann Webb <ann@example.org>",
             "<p>The photos are <b>online</b> now &amp; ready.</p>", 0, "text/html");
  _CloseForum(forum);

  TLinkList* list = _CreateLinkList("Resource list", folder.c_str());
  AddLink(list, "Weather service", "http://weather.example.org/", "Forecasts for the region.\r\n");
  AddLink(list, "City library", "http://library.example.org/", "Opening hours and the catalogue.\r\n");
  AddLink(list, "Bird sightings", "http://birds.example.net/", "");
  AddLink(list, "Trail maps", "http://trails.example.com/maps.htm", "Printable maps of the trails.\r\n");
  AddLink(list, "Club archive", "http://archive.example.org/", "");
  _CloseLinkList(list);

  MakeQuestion(folder, "Where shall we go in spring", 7, {{"The coast", 3}, {"The hills", 4}});
  MakeQuestion(folder, "Best meeting day", 0, {{"Friday", 0}, {"Saturday", 0}, {"Sunday", 0}});
}

void MakeLargeForum(const std::string& folder, int32_t count) {
  TForum* forum = _CreateForum("Message forum", folder.c_str());
  // Set before the first insertion, because a new forum's limit is 16 messages.
  forum->Number("Max Message Count", count);
  for (int32_t n = 1; n <= count; ++n) {
    // A fresh forum numbers its messages from 1, so n is also the index. Message 10 answers 1, 20
    // answers 2 and 100 answers 10, which gives the chain 100, 10, 1; message 11 answers nothing.
    const int32_t replied_to = n % 10 == 0 ? n / 10 : 0;
    AddMessage(forum, "Message " + std::to_string(n), "someone@example.org", "", replied_to);
  }
  _CloseForum(forum);
}

}  // namespace apptest
