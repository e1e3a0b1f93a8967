// The dispatch task's work on the server: one message, its envelope and
// its body.
#include <brontel/setup.h>

#include <algorithm>
#include <string>

#include "engine/html/html_document.h"
#include "engine/store/content/record_layout.h"
#include "engine/store/files/reporting.h"
#include "engine/store/text/string_pairs.h"
#include "engine/tasks/dispatch_task.h"
#include "engine/tasks/message_plain_text.h"
#include "platform/text_case.h"

namespace layout = record_layout;

namespace {

constexpr int32_t kPieceSize = 256;

// The sender as the message shows it: the address alone when the name is
// the address, else "\"name\"<address>". The name comes from a stranger's
// mail: it loses the marks that could make another text read as the
// address (the client takes the envelope address from the angle brackets).
std::string SenderOf(TMail& message) {
  const std::string address = message.String(layout::kFromEmailAddress);
  const char* stored_name = message.String(layout::kFromName);
  if (platform::EqualsNoCase(stored_name, address.c_str())) return address;
  std::string name = stored_name;
  name.erase(std::remove_if(name.begin(), name.end(),
                            [](char c) { return c == '"' || c == '<' || c == '>' || c == '\r' || c == '\n'; }),
             name.end());
  return "\"" + name + "\"<" + address + ">";
}

}  // namespace

int32_t TDispatchTask::SendMessage(TMail& message, RecipientList& recipients) {
  Step(67);
  if (!Connected()) {
    // Once stopped, no new connection: the rest of the run stays quick.
    if (!IsRunning() || !Connect()) return 0;
  }
  VisualStatus("Sending %s to mailing list(s)", message.String(layout::kSubject));
  Step(77);
  smtp_.From(SenderOf(message).c_str());
  if (!AddRecipients(message, recipients)) {
    // Back to a clean envelope: the next message's sender must not meet
    // this one's accepted "Mail From".
    GiveUpMessage();
    Step(189);
    return 0;
  }
  smtp_.Subject(message.String(layout::kSubject));
  smtp_.BBS(Setup()->String("BBS Name"));
  VisualProgress(0, 100);
  const int32_t sent = SendBody(message);
  VisualProgress(0, 0);
  Step(189);
  return sent;
}

bool TDispatchTask::AddRecipients(TMail& message, RecipientList& recipients) {
  bool accepted = false;
  for (auto recipient = recipients.begin(); recipient != recipients.end() && IsRunning();) {
    // That subscriber received the message directly.
    if (ContainsWord(message.String(layout::kTo), recipient->c_str())) {
      ++recipient;
      continue;
    }
    if (smtp_.OpenResource(recipient->c_str(), TProtocol::kModeWrite)) {
      accepted = true;
      ++recipient;
      continue;
    }
    if (!IsRunning()) break;  // the refusal was the stop, not the server
    VisualHistory("Cannot send mail to %s", recipient->c_str());
    recipient = recipients.erase(recipient);
  }
  return accepted;
}

int32_t TDispatchTask::SendBody(TMail& message) {
  const bool html = platform::EqualsNoCase(message.String(layout::kDocumentType), "text/html");
  const int32_t sent = html ? SendHTMLBody(message) : SendPlainBody(message);
  if (sent < 0) return 1;  // given up on purpose: nothing to send
  Step(181);
  // A body that did not get through whole gets no end mark: the server
  // must not take a shortened message for the whole.
  if (sent > 0 && smtp_.Close()) return 1;
  GiveUpMessage();
  return 0;
}

int32_t TDispatchTask::SendHTMLBody(TMail& message) {
  THTMLDocument document;
  if (!LoadMessageBody(message, document)) return 0;
  Step(132);
  int32_t length = 0;
  const std::unique_ptr<char[]> text = RenderPlainText(document, &length);
  if (!text) return 0;
  Step(138);
  // Entities stay as the document holds them.
  if (!ContainsNonBlank(text.get(), length)) {
    // Nothing to read: the transaction is given up and the message counts
    // as sent; when the server does not take the reset it goes next time.
    if (smtp_.Abort()) return -1;
    GiveUpMessage();
    return 0;
  }
  const bool written = WritePieces(text.get(), length);
  Step(156);
  return written ? 1 : 0;
}

int32_t TDispatchTask::SendPlainBody(TMail& message) {
  Step(164);
  message.Seek(0);
  const int32_t size = message.ContentSize();
  char piece[kPieceSize];
  int32_t done = 0;
  int32_t count = 0;
  while ((count = message.Read(piece, kPieceSize)) > 0) {
    if (smtp_.Write(piece, count) < 1) return 0;
    done += count;
    VisualProgress(done, size);
  }
  Step(179);
  // An empty or unreadable body sends nothing.
  return count == 0 && done > 0 ? 1 : 0;
}

void TDispatchTask::GiveUpMessage() {
  if (!smtp_.Abort()) DropConnection();
}

bool TDispatchTask::WritePieces(const char* text, int32_t length) {
  for (int32_t done = 0; done < length;) {
    const int32_t count = std::min(kPieceSize, length - done);
    if (smtp_.Write(text + done, count) < 1) return false;
    done += count;
    VisualProgress(done, length);
  }
  return true;
}
