#include "app/control_center/content_loader.h"

#include <QTreeWidgetItem>

#include <algorithm>
#include <string>
#include <vector>

#include "app/control_center/content_handles.h"
#include "app/control_center/control_center.h"
#include "app/text_convert.h"

namespace {

// Each message becomes the first child of the node of the message it
// replies to, so the list shows the newest first and a reply stored before
// its message stays at the top level. The threads are built before they
// join the tree, which then takes them all at once.
void LoadMessages(TControlCenter& center, const std::string& folder) {
  HeldForum forum = OpenTheForum(folder);
  if (!forum) return;
  QList<QTreeWidgetItem*> threads;  // newest last
  TMailSearcher* search = _StartMessageSearch(forum.get());
  for (TMessageSearchRecord record = _FindFirstMessage(search); record.index != 0;
       record = _FindNextMessage(search)) {
    QTreeWidgetItem* message = node::Make(node::kMessage, FromCp1252(record.subject), record.index);
    QTreeWidgetItem* replied_to = record.link_id == 0 ? nullptr : center.MessageNode(record.link_id);
    if (replied_to != nullptr) {
      replied_to->insertChild(0, message);
    } else {
      threads.append(message);
    }
    center.RememberMessageNode(record.index, message);
  }
  _EndMessageSearch(search);
  std::reverse(threads.begin(), threads.end());
  center.TopNode(node::kMessages)->insertChildren(0, threads);
}

void LoadLinks(TControlCenter& center, const std::string& folder) {
  HeldLinkList list = OpenTheResourceList(folder);
  if (!list) return;
  QTreeWidgetItem* sites = center.TopNode(node::kSites);
  TMailSearcher* search = _StartLinkSearch(list.get());
  for (TItemSearchRecord record = _FindFirstLink(search); record.index != 0; record = _FindNextLink(search)) {
    TControlCenter::AddItemNode(sites, node::kLink, FromCp1252(record.subject), record.index);
  }
  _EndLinkSearch(search);
  SortChildren(sites);
}

void LoadQuestions(TControlCenter& center, const std::string& folder) {
  std::vector<std::string> names;
  TSurveyQuestionSearcher* search = _StartSurveyQuestionSearch(folder.c_str());
  if (search == nullptr) return;
  for (const char* name = _FindFirstSurveyQuestion(search); name != nullptr; name = _FindNextSurveyQuestion(search)) {
    names.emplace_back(name);
  }
  _EndSurveyQuestionSearch(search);
  for (const std::string& name : names) AddQuestionNode(center, name.c_str());
  SortChildren(center.TopNode(node::kQuestions));
}

}  // namespace

void SortChildren(QTreeWidgetItem* container) {
  // In place: the current node stays current (the nodes compare their
  // labels ignoring case).
  container->sortChildren(0, Qt::AscendingOrder);
}

void AddQuestionNode(TControlCenter& center, const char* name) {
  QTreeWidgetItem* question = node::Make(node::kQuestion, FromCp1252(name));
  center.TopNode(node::kQuestions)->addChild(question);
  HeldQuestion file = OpenQuestion(name, center.DataFolder());
  if (!file) return;
  QTreeWidgetItem* answers = node::Make(node::kAnswers, QStringLiteral("Answers"));
  question->addChild(answers);
  TMailSearcher* search = _StartAnswerSearch(file.get());
  for (TItemSearchRecord record = _FindFirstAnswer(search); record.index != 0; record = _FindNextAnswer(search)) {
    TControlCenter::AddItemNode(answers, node::kAnswer, FromCp1252(record.subject), record.index);
  }
  _EndAnswerSearch(search);
}

void LoadContentNodes(TControlCenter& center) {
  const std::string folder = center.DataFolder();
  LoadMessages(center, folder);
  LoadLinks(center, folder);
  LoadQuestions(center, folder);
}
