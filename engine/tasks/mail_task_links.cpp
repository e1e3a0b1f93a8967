// Resource-list mail: a link into the list.
#include <brontel/contributor.h>

#include "engine/tasks/mail_task.h"

int32_t TMailTask::SaveLink(const char* name, TMail& item) {
  TLinkList list;
  if (!OpenContent(list, name, 817)) return 0;
  Step(820);
  return list.InsertMessage(item) != 0 ? 1 : 0;
}
