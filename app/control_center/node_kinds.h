// The node kinds of the control center's tree. A node's kind is its picture
// index (every node's picture and selected picture are the same), which
// also chooses the property sheet that shows it. Content nodes carry the
// item's index as their data.
#pragma once

#include <cstdint>

class QTreeWidgetItem;
class QString;

namespace node {

// Picture indices; the gaps belong to no node kind.
enum Kind : int {
  kUploadServer = 1,   // "FTP"
  kMailbox = 2,        // "POP3"
  kMessage = 4,        // a forum message
  kDialUp = 7,         // "Dial-up networking"
  kDocument = 20,      // a reference document
  kLink = 26,          // a link of the resource list
  kSites = 27,         // "Sites"
  kMessages = 31,      // "Messages"
  kQuestions = 32,     // "Survey Questions"
  kQuestion = 33,      // a survey question
  kAnswers = 34,       // "Answers" of a question
  kAnswer = 35,        // an answer
  kSchedule = 36,      // "Schedule"
};
constexpr int kPictureCount = 37;

// A new node of `kind` labelled `text`, with `data` (0 for nodes without).
// Content nodes' labels can be edited.
QTreeWidgetItem* Make(Kind kind, const QString& text, int32_t data = 0);

Kind KindOf(const QTreeWidgetItem* item);
int32_t DataOf(const QTreeWidgetItem* item);

}  // namespace node
