// Survey mail: the posted form of a survey page, and its votes.
#include <brontel/contributor.h>
#include <brontel/mail.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "engine/store/files/reporting.h"
#include "engine/tasks/form_post.h"
#include "engine/tasks/mail_task.h"

namespace {

constexpr int32_t kReadSize = 128;
constexpr int32_t kVoterRecordSize = 128;

// The form data of the current part, if it is a form, into list; false when
// the run was stopped while reading.
bool ReadForm(TMIMEEnabledPOP3& pop3, TStringPairList* list, const std::function<bool()>& running) {
  if (!pop3.IsContent("application/x-www-form-urlencoded") && !pop3.IsContent("application/octet-stream")) {
    return true;
  }
  TFormParser parser([list](const char* name, const char* value) { AddStringPair(list, name, value); });
  char buffer[kReadSize];
  for (;;) {
    if (!running()) return false;
    const int32_t count = pop3.Read(buffer, sizeof buffer);
    if (count <= 0) break;
    parser.Feed(buffer, count);
  }
  parser.Finish();
  return true;
}

// Adds delta to the "Vote Count" of the question's answer and to its "Total
// Vote Count"; nothing when there is no such answer.
void AddVote(TSurveyQuestion& question, const char* answer, int32_t delta) {
  const int32_t index = question.FindMessage(answer);
  TMail item;
  if (index < 0 || !question.OpenMessage(static_cast<uint32_t>(index), &item)) return;
  item.Number("Vote Count", item.Number("Vote Count") + delta);
  question.Number("Total Vote Count", question.Number("Total Vote Count") + delta);
}

// Records voter -> answer in the question's "Voter E-mail"; the answer the
// voter gave before, or "" for a new voter.
std::string RememberVoter(TSurveyQuestion& question, const std::string& voter, const char* answer) {
  char before[kVoterRecordSize] = "";
  if (question.OpenList("Voter E-mail", kVoterRecordSize) || question.CreateList("Voter E-mail", kVoterRecordSize)) {
    if (!question.ReadListItem(voter.c_str(), before, sizeof before)) before[0] = '\0';
    question.WriteListItem(voter.c_str(), answer);
    question.CloseList();
  }
  return before;
}

// The voter as a list key: a final "*" would make it match other voters'
// records.
std::string VoterKey(const char* voter) {
  std::string key = voter;
  while (!key.empty() && key.back() == '*') key.pop_back();
  return key;
}

}  // namespace

int32_t TMailTask::ReadFormPost(TStringPairList* list) {
  VisualStatus("Retrieving \"%s\"", pop3_.SubjectHeader() != nullptr ? pop3_.SubjectHeader() : "");
  Step(665);
  if (!pop3_.OpenCurrent(TProtocol::kModeRead)) return 0;
  // Only the first part is looked at (for a single-part message, the
  // message itself).
  if (pop3_.OpenPart() && !ReadForm(pop3_, list, [this] { return IsRunning(); })) {
    list->clear();
    return 0;
  }
  // A form cut short by a dropped connection counts nothing either.
  if (!IsRunning() || pop3_.MessageCutOff()) {
    list->clear();
    return 0;
  }
  return 1;
}

int32_t TMailTask::RecordVotes(const TStringPairList& list, const char* voter, bool remember_voters) {
  const TStringArray& names = QuestionNames();
  // Every question named is opened first, so that a question another
  // program holds leaves all of the votes uncounted, for the next run.
  std::deque<TSurveyQuestion> questions;
  std::vector<int32_t> opened;  // the index in names of each open question
  for (const std::unique_ptr<TStringPair>& pair : list) {
    const int32_t name = FindStringInArray(names, pair->name, false);
    if (name < 0 || std::find(opened.begin(), opened.end(), name) != opened.end()) continue;
    if (!OpenContent(questions.emplace_back(), names.At(name), 835)) {
      VisualHistory("Cannot save message to [%s]", names.At(name));
      return 0;
    }
    opened.push_back(name);
  }
  const std::string key = VoterKey(voter);
  for (const std::unique_ptr<TStringPair>& pair : list) {
    const int32_t name = FindStringInArray(names, pair->name, false);
    const auto at = std::find(opened.begin(), opened.end(), name);
    if (at == opened.end()) continue;
    TSurveyQuestion& question = questions[static_cast<size_t>(at - opened.begin())];
    if (remember_voters) {
      const std::string before = RememberVoter(question, key, pair->value);
      if (!before.empty()) AddVote(question, before.c_str(), -1);
    }
    Step(872);
    AddVote(question, pair->value, 1);
  }
  return 1;
}
