// Forum mail: posts and replies, and the subscriptions to a forum's
// mailing list.
#include <brontel/forum.h>
#include <brontel/setup.h>

#include <cstring>
#include <string>

#include "engine/store/files/reporting.h"
#include "engine/tasks/mail_task.h"

namespace {

constexpr int32_t kMailingListRecordSize = 256;
// The longest subscriber address kept (a mailing-list record holds the key,
// an empty value and two terminators).
constexpr std::size_t kMaxAddress = 200;

// Whether address can be a recipient of the list mail: local part "@"
// domain, visible ASCII without the characters that end or split an
// address in a header or an SMTP command, and without "*", which the
// content files' list keys read as a wildcard.
bool IsUsableAddress(const std::string& address) {
  if (address.size() < 3 || address.size() > kMaxAddress) return false;
  const std::size_t at = address.find('@');
  if (at == 0 || at == std::string::npos || at + 1 == address.size() || address.find('@', at + 1) != std::string::npos) {
    return false;
  }
  for (unsigned char c : address) {
    if (c <= 0x20 || c >= 0x7F || std::strchr("<>()[]\\,;:\"*", c) != nullptr) return false;
  }
  return true;
}

}  // namespace

bool TMailTask::OpenContent(TForum& object, const char* name, int32_t step) {
  Step(step);
  return object.Open(name, Setup()->String("Data Directory"), TForum::kReadWrite, 0, TForum::kShareExclusive) == 1;
}

int32_t TMailTask::SaveForumMessage(const char* name, TMail& item) {
  TForum forum;
  if (!OpenContent(forum, name, 759)) return 0;
  Step(762);
  return forum.InsertMessage(item) != 0 ? 1 : 0;
}

int32_t TMailTask::Subscribe(const char* name, TMail& item) {
  const std::string address = item.String("From Email Address");
  if (!IsUsableAddress(address)) {
    VisualHistory("Ignored a subscription from \"%s\": it gives no usable address", item.String("FROM"));
    return 1;
  }
  TForum forum;
  if (!OpenContent(forum, name, 776)) return 0;
  Step(779);
  if (forum.OpenList("MAILING LIST", kMailingListRecordSize) ||
      forum.CreateList("MAILING LIST", kMailingListRecordSize)) {
    forum.WriteListItem(address.c_str(), "");
    forum.CloseList();
  }
  return 1;
}

int32_t TMailTask::Unsubscribe(const char* name, TMail& item) {
  const std::string address = item.String("From Email Address");
  if (!IsUsableAddress(address)) return 1;  // nothing of it can be on the list
  TForum forum;
  if (!OpenContent(forum, name, 797)) return 0;
  Step(800);
  if (forum.OpenList("MAILING LIST", kMailingListRecordSize)) {
    forum.RemoveListItem(address.c_str());
    forum.CloseList();
  }
  return 1;
}
