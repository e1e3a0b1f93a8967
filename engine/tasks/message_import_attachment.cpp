// Saving an attachment part as a new file of the site folder.
#include <errno.h>
#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/html/link_path.h"
#include "engine/tasks/attachment_names.h"
#include "engine/tasks/item_fields.h"
#include "engine/tasks/message_import.h"
#include "platform/file_attributes.h"
#include "platform/file_handle.h"

namespace {

// How many numbered names are tried before a part is given up.
constexpr int32_t kMaxNameAttempts = 1000;

// A new file in the site folder under the first free numbered form of name:
// created exclusively, never through a link, and not over a name that
// exists in another case. Its saved name, or "" when none could be made.
std::string CreateFreeFile(const std::string& folder, const std::string& name, platform::File* file) {
  for (int32_t n = 0; n < kMaxNameAttempts; ++n) {
    const std::string saved = MakeAttachmentFileName(name, n);
    const std::string path = folder + saved;
    if (platform::GetFileAttributes(path.c_str()) != platform::kInvalidFileAttributes) continue;
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      *file = platform::File(descriptor);
      return saved;
    }
    if (errno != EEXIST) return "";
  }
  return "";
}

}  // namespace

void TMessageImport::SaveAttachment(bool attachments_allowed) {
  TMIMEEnabledPOP3& pop3 = *host_.pop3;
  std::string given =
      pop3.FileName() != nullptr ? pop3.FileName() : UnnamedPictureName(OrEmpty(pop3.PartContentType()));
  std::vector<char> path(given.begin(), given.end());
  path.push_back('\0');
  StripLinkPath(path.data());
  given = WithoutControlBytes(path.data());
  const std::string folder = host_.setup->String("Local Directory");
  if (!attachments_allowed || folder.empty() ||
      HasExtension(given.c_str(), kBlockedExtensions, kBlockedExtensionCount)) {
    pop3.SkipCurrentPart();
    return;
  }
  platform::File file;
  const std::string saved = CreateFreeFile(folder, SafeAttachmentName(given), &file);
  if (saved.empty()) {
    pop3.SkipCurrentPart();
    return;
  }
  host_.checkpoint(357);
  char buffer[kReadSize];
  bool written = true;
  for (int32_t count; written && host_.running() && (count = pop3.Read(buffer, kReadSize)) > 0;) {
    written = file.Write(buffer, static_cast<size_t>(count)) == count;
  }
  written = file.Close() && written && !pop3.MessageCutOff();
  const std::string saved_path = SitePath(saved);
  if (!written) {
    // A file cut short by a full disk or a failed connection is no
    // attachment: it goes, unlisted.
    std::remove(saved_path.c_str());
    pop3.SkipCurrentPart();
    return;
  }
  platform::SetFileAttributes(saved_path.c_str(), platform::kAttributeTemporary);
  saved_.push_back({saved, given, OrEmpty(pop3.ContentId()), WithoutControlBytes(OrEmpty(pop3.PartContentType()))});
}
