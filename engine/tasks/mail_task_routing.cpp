// Choosing where a message goes: the routing tag in To and Cc, the forums'
// mailing lists, and the names of the content files they may name.
#include <brontel/forum.h>
#include <brontel/setup.h>

#include "engine/store/content/content_file_searcher.h"
#include "engine/store/content/content_list_item_searcher.h"
#include "engine/store/content/record_layout.h"
#include "engine/tasks/mail_task.h"
#include "platform/text_case.h"

namespace {

// Finds the target of a message from its To, Cc and Reply-to headers. ChooseRoute asks the finders
// in order of priority, and they compare against file names and subscriber addresses gathered on
// first use and kept for the task, so a content file added later in the run is not noticed. Tag
// lookups share the buffer target_, which the next lookup overwrites; the finders therefore return
// pointers into the kept tables instead.
constexpr int32_t kMailingListRecordSize = 256;

}  // namespace

const char* TMailTask::GetTagTarget(const char* text) {
  return ReadTagTarget(text, Setup()->String("BBS Name"), target_) ? target_ : nullptr;
}

bool TMailTask::IsSurveyTag(const char* text) {
  const char* target = GetTagTarget(text);
  return target != nullptr && platform::EqualsNoCase(target, "Survey");
}

void TMailTask::GatherNames(TStringArray& names, bool& gathered, const char* extension) {
  if (gathered) return;
  // Set before the search, so a directory without such files is not searched again for each
  // message.
  gathered = true;
  TContentFileSearcher files(Setup()->String("Data Directory"), extension);
  for (int found = files.GetFirst(); found; found = files.GetNext()) names.Add(StrDup(files.Data().file_name));
  files.End();
}

const TStringArray& TMailTask::ForumNames() {
  GatherNames(forum_names_, forum_names_gathered_, record_layout::kForumExtension);
  return forum_names_;
}

const TStringArray& TMailTask::LinkListNames() {
  GatherNames(link_list_names_, link_list_names_gathered_, record_layout::kLinkListExtension);
  return link_list_names_;
}

const TStringArray& TMailTask::QuestionNames() {
  GatherNames(question_names_, question_names_gathered_, record_layout::kSurveyQuestionExtension);
  return question_names_;
}

// When no name matches, FindStringInArray gives a negative index, and the callers rely on At
// answering null for it.
const char* TMailTask::FindNamedByTag(const TStringArray& names, const char* text) {
  const char* target = GetTagTarget(text);
  // The file's own name, not the tag's spelling: file names keep their case.
  return target != nullptr ? names.At(FindStringInArray(names, target, false)) : nullptr;
}

const char* TMailTask::FindForumByTag(const char* text) { return FindNamedByTag(ForumNames(), text); }

const char* TMailTask::FindLinkListByTag(const char* text) { return FindNamedByTag(LinkListNames(), text); }

// Opens the forums one at a time, each exclusively. One that does not open adds no addresses and
// is not tried again in this task.
void TMailTask::GatherMailingLists() {
  if (mailing_lists_gathered_) return;
  mailing_lists_gathered_ = true;
  const TStringArray& names = ForumNames();
  for (int32_t i = 0; i < names.Count(); ++i) {
    TForum forum;
    if (!forum.Open(names.At(i), Setup()->String("Data Directory"), TForum::kReadWrite, 0, TForum::kShareExclusive)) {
      continue;
    }
    TListItemSearcher subscribers(&forum, "MAILING LIST", kMailingListRecordSize);
    for (int found = subscribers.GetFirst(); found; found = subscribers.GetNext()) {
      AddStringPair(&mailing_lists_, subscribers.Key(), names.At(i));
    }
    forum.CloseList();
  }
}

const char* TMailTask::FindForumByMailingList(const char* text) {
  GatherMailingLists();
  return FindPairValueByWord(mailing_lists_, text != nullptr ? text : "");
}

TMailTask::Route TMailTask::ChooseRoute() {
  Route route;
  const auto forum = [&](const char* name, const char* header) {
    if (name == nullptr) return false;
    // Copies the name and takes the link id from the header that matched: if the tag in To names
    // no forum but the one in Cc names "News", the target is "News" and the id comes from Cc.
    route = {RouteKind::kForum, name, GetTagLinkId(header)};
    return true;
  };
  const char* to = pop3_.To();
  const char* cc = pop3_.Cc();
  const char* reply_to = pop3_.ReplyToHeader();
  // Evaluation stops at the first match, so the mailing lists are gathered only once neither tag
  // names a forum.
  if (forum(FindForumByTag(to), to) || forum(FindForumByTag(cc), cc) || forum(FindForumByMailingList(to), to) ||
      forum(FindForumByMailingList(reply_to), reply_to)) {
    return route;
  }
  const char* list = FindLinkListByTag(to);
  if (list == nullptr) list = FindLinkListByTag(cc);
  if (list != nullptr) return {RouteKind::kLinkList, list, 0};
  // Comes last, so a forum or resource list called "Survey" wins over the survey route. The target
  // stays empty because the form's fields name the questions.
  if (IsSurveyTag(to)) return {RouteKind::kSurvey, "", 0};
  return route;
}
