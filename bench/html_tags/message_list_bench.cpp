// Builds the message list of a forum of 1,000 and of 10,000 messages (read
// from the forum's index, newest first, then put in thread order), as the
// first message tag on a page does, and prints the times with the ratio of
// the two against what n log n growth would give (about 13 for ten times the
// messages). The forums are made through the content functions, one reply in
// three answering an older message, in a temporary folder.
#include <brontel/content.h>
#include <brontel/setup.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/html/html_document.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_processor.h"
#include "tests/tag_support/probe_tags.h"

namespace {

using Clock = std::chrono::steady_clock;

bool MakeForum(const std::string& folder, const char* name, int count) {
  TForum* forum = _CreateForum(name, folder.c_str());
  if (!forum) return false;
  forum->Number("Max Message Count", count + 1);
  std::mt19937 random(7);
  bool made = true;
  for (int number = 1; made && number <= count; ++number) {
    TMail* mail = _OpenMessage(0, nullptr);
    const std::string subject = "Message " + std::to_string(number);
    mail->String("SUBJECT", subject.c_str());
    if (number > 1 && random() % 3 == 0) mail->Number("LINK ID", static_cast<int32_t>(1 + random() % (number - 1)));
    made = _InsertMessage(mail, forum) != 0;
    _CloseMessage(mail);
  }
  _CloseForum(forum);
  return made;
}

// The best of three: the time of the first message tag of a page, which
// builds the list.
double ListSeconds(TTagProcessor& processor, const char* name) {
  const std::string page = std::string("<P>$") + name + ".Last.MESSAGE_SUBJECT$</P>\n";
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    ResetMessageContext();
    ResetObjectContext();
    THTMLDocument document;
    document.set_resolver(&processor);
    const auto start = Clock::now();
    document.BeginWrite();
    document.Write(page.data(), static_cast<int>(page.size()));
    document.EndWrite();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main() {
  char folder_template[] = "/tmp/qv-tags-bench-XXXXXX";
  const char* made = mkdtemp(folder_template);
  if (!made) return 1;
  const std::string folder = std::string(made) + "/";
  if (!MakeForum(folder, "Small", 1000) || !MakeForum(folder, "Large", 10000)) {
    std::fprintf(stderr, "cannot make the forums\n");
    return 1;
  }
  TSetup settings("tags-bench.ini");
  settings.SetString("Data Directory", folder.c_str());
  SetTagSettings(&settings);
  TTagProcessor processor;
  tagtest::AddProbeTags(processor);

  const double small = ListSeconds(processor, "Small");
  const double large = ListSeconds(processor, "Large");
  std::printf("message list and thread order, 1,000 messages:  %8.3f ms\n", small * 1e3);
  std::printf("message list and thread order, 10,000 messages: %8.3f ms\n", large * 1e3);
  std::printf("ratio %.1f (n log n: %.1f, n squared: 100)\n", large / small,
              10000 * std::log(10000.0) / (1000 * std::log(1000.0)));
  ResetMessageContext();
  ResetObjectContext();
  SetTagSettings(nullptr);
  std::filesystem::remove_all(made);
  return 0;
}
