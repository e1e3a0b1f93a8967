// Inserts 10,000 messages into one forum (Max Message Count raised to keep
// them all) and prints the time per insert for each block of 1,000, so a
// cost that grows with the forum shows as a rising column, and the last
// block's time over the first's; then enumerates them; then fills a mailing
// list with 10,000 addresses, printing the time per addition for each block
// of 2,000, and times lookups and additions at that size; then inserts
// 10,000 links into a resource list and 10,000 answers into a survey
// question, printing the time per insert for each block of 2,000. Prints
// figures only; it checks nothing.
//
// A forum's insert appends its index record without a scan, so its cost
// should not grow with the forum. A mailing-list call finds its address in
// the forum's memory index of the list, built by one scan at the first call,
// and reopening the list's stream takes the chain of sectors the file kept
// from its last open rather than walking it. A link or an answer is looked
// up by subject in the object's memory index of its item index (one scan at
// the first lookup) and then appended as a forum's message is. None of the
// columns should rise.
#include <brontel/content.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMessages = 10000;
constexpr int kBlock = 1000;
constexpr int kAddresses = 10000;
constexpr int kAddressBlock = 2000;
constexpr int kProbes = 200;
constexpr int kSubjectItems = 10000;
constexpr int kSubjectBlock = 2000;

double MicrosecondsSince(Clock::time_point start, int count) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

void InsertMessages(TForum* forum) {
  std::printf("insert: messages in forum -> microseconds per insert\n");
  double first = 0;
  double last = 0;
  for (int block = 0; block < kMessages / kBlock; ++block) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      TMail* message = _OpenMessage(0, nullptr);
      const std::string subject = "Message " + std::to_string(block * kBlock + i + 1);
      message->String("SUBJECT", subject.c_str());
      message->String("FROM", "Ann <ann@example.org>");
      message->Write("A short body of a message\r\nwith two lines\r\n");
      if (_InsertMessage(message, forum) == 0) std::printf("insert failed\n");
      _CloseMessage(message);
    }
    last = MicrosecondsSince(start, kBlock);
    if (block == 0) first = last;
    std::printf("  %5d-%5d  %8.1f\n", block * kBlock + 1, (block + 1) * kBlock, last);
  }
  std::printf("  last 1000 / first 1000: %.2f\n", last / first);
}

void EnumerateMessages(TForum* forum) {
  const Clock::time_point start = Clock::now();
  int count = 0;
  TMailSearcher* search = _StartMessageSearch(forum);
  for (TMessageSearchRecord found = _FindFirstMessage(search); found.subject != nullptr;
       found = _FindNextMessage(search)) {
    ++count;
  }
  _EndMessageSearch(search);
  std::printf("enumerate: %d messages in %.1f ms\n", count,
              std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

std::string Address(int i) { return "subscriber" + std::to_string(i) + "@example.org"; }

void MailingList(TForum* forum) {
  std::printf("mailing list: addresses in list -> microseconds per addition\n");
  const Clock::time_point filling = Clock::now();
  for (int block = 0; block < kAddresses / kAddressBlock; ++block) {
    const Clock::time_point start = Clock::now();
    for (int i = block * kAddressBlock; i < (block + 1) * kAddressBlock; ++i) {
      _AddMailingList(Address(i).c_str(), "", forum);
    }
    std::printf("  %5d-%5d  %8.1f\n", block * kAddressBlock + 1, (block + 1) * kAddressBlock,
                MicrosecondsSince(start, kAddressBlock));
  }
  std::printf("  %d addresses added in %.2f s\n", kAddresses,
              std::chrono::duration<double>(Clock::now() - filling).count());

  Clock::time_point start = Clock::now();
  int found = 0;
  for (int i = 0; i < kProbes; ++i) found += _FindMailingList(Address(kAddresses - 1 - i).c_str(), forum);
  std::printf("  find near the end: %.1f us each (%d found)\n", MicrosecondsSince(start, kProbes), found);

  start = Clock::now();
  for (int i = 0; i < kProbes; ++i) found += _FindMailingList(("absent" + std::to_string(i)).c_str(), forum);
  std::printf("  find absent: %.1f us each\n", MicrosecondsSince(start, kProbes));

  start = Clock::now();
  for (int i = 0; i < kProbes; ++i) _AddMailingList(Address(kAddresses + i).c_str(), "New", forum);
  std::printf("  add at %d: %.1f us each\n", kAddresses, MicrosecondsSince(start, kProbes));
}

// Inserts kSubjectItems items of distinct subjects with insert, printing the
// time per insert for each block; the last block's over the first's.
template <typename Container>
void InsertBySubject(const char* what, Container* container, uint32_t (*insert)(TMail*, Container*)) {
  std::printf("insert: %s in container -> microseconds per insert\n", what);
  container->Number("Max Message Count", kSubjectItems * 2);
  double first = 0;
  double last = 0;
  for (int block = 0; block < kSubjectItems / kSubjectBlock; ++block) {
    const Clock::time_point start = Clock::now();
    for (int i = block * kSubjectBlock; i < (block + 1) * kSubjectBlock; ++i) {
      TMail* item = _OpenMessage(0, nullptr);
      item->String("Subject", ("Site number " + std::to_string(i + 1)).c_str());
      item->String("Address", "http://example.org/");
      if (insert(item, container) == 0) std::printf("insert failed\n");
      _CloseMessage(item);
    }
    last = MicrosecondsSince(start, kSubjectBlock);
    if (block == 0) first = last;
    std::printf("  %5d-%5d  %8.1f\n", block * kSubjectBlock + 1, (block + 1) * kSubjectBlock, last);
  }
  std::printf("  last %d / first %d: %.2f\n", kSubjectBlock, kSubjectBlock, last / first);
}

}  // namespace

int main() {
  qvtest::TempDir folder;
  const std::string data = folder.path() + "/";
  TForum* forum = _CreateForum("Bench", data.c_str());
  if (forum == nullptr) {
    std::printf("cannot create the forum\n");
    return 1;
  }
  forum->Number("Max Message Count", kMessages * 2);
  InsertMessages(forum);
  EnumerateMessages(forum);
  MailingList(forum);
  _CloseForum(forum);

  TLinkList* links = _CreateLinkList("Links", data.c_str());
  TSurveyQuestion* question = _CreateSurveyQuestion("Question", data.c_str());
  if (links == nullptr || question == nullptr) {
    std::printf("cannot create the resource list or the survey question\n");
    return 1;
  }
  InsertBySubject("links", links, _InsertLink);
  InsertBySubject("answers", question, _InsertAnswer);
  _CloseLinkList(links);
  _CloseSurveyQuestion(question);
  return 0;
}
