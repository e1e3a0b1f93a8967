/*
 * Opens, copies and closes a mail item, which is a storage with an info stream and a content
 * stream inside it, and passes content calls on to the second. The storage has to be open before
 * either stream can be. Reading, writing, seeking and truncating share the content stream's one
 * position, so their order matters.
 */
#include <brontel/mail.h>
#include <string.h>

#include "engine/store/content/record_layout.h"
#include "engine/store/settings/value_cache.h"

namespace layout = record_layout;

namespace {
constexpr int32_t kReadWrite = 0x2;
constexpr int32_t kCreate = 0x1000;
constexpr int32_t kShareExclusive = 0x10;
}  // namespace

TMail::TMail() = default;

TMail::~TMail() {
  if (IsOpen()) Close();
}

int32_t TMail::Open(TStorage& parent, const char* name, int32_t access, int32_t create, int32_t share) {
  if (!storage_.Open(parent.Interface(), name, access, create, share)) return 0;
  SetString(layout::kName, name);
  const int32_t info = info_.Open(storage_.Interface(), layout::kInfo, access, create, kShareExclusive);
  // Both streams are tried before the results are combined, so a failure of the first does not
  // keep the second from being opened.
  const int32_t content = content_.Open(storage_.Interface(), layout::kContent, access, create, kShareExclusive);
  return info && content ? 1 : 0;
}

int32_t TMail::OpenTemporary(int32_t mode) {
  if (!storage_.OpenTemporary(mode)) return 0;
  const int32_t info = info_.Open(storage_.Interface(), layout::kInfo, kReadWrite, kCreate, kShareExclusive);
  const int32_t content = content_.Open(storage_.Interface(), layout::kContent, kReadWrite, kCreate, kShareExclusive);
  return info && content ? 1 : 0;
}

int32_t TMail::Close() {
  // Cached values belong to the storage being closed; kept, they could answer for whatever the
  // item opens next.
  caches_.reset();
  info_.Close();
  content_.Close();
  return storage_.Close();
}

int32_t TMail::Copy(TMail& source) {
  // The copy replaces "INFO" and "CONTENT", which cannot be replaced while
  // open: they are closed first and reopened over the copied ones.
  info_.Close();
  content_.Close();
  const int32_t copied = storage_.Copy(source.storage_.Interface());
  // The streams are reopened even when the copy failed. With 0 for create they must already exist,
  // so a missing one makes the result 0.
  const int32_t info = info_.Open(storage_.Interface(), layout::kInfo, kReadWrite, 0, kShareExclusive);
  const int32_t content = content_.Open(storage_.Interface(), layout::kContent, kReadWrite, 0, kShareExclusive);
  return copied && info && content ? 1 : 0;
}

int32_t TMail::SetTime(const TTime& time) {
  storage_.SetTimes(&time, nullptr, &time);
  return 1;
}

int32_t TMail::Read(char* buffer, int32_t count) { return content_.Read(buffer, count); }

int32_t TMail::ReadLine(char* buffer, int32_t size) { return content_.ReadLine(buffer, size); }

int32_t TMail::Write(const char* buffer, int32_t count) { return content_.Write(buffer, count); }

// The closing zero is not counted and so is not written.
int32_t TMail::Write(const char* text) { return content_.Write(text, static_cast<int32_t>(strlen(text))); }

int32_t TMail::Seek(int32_t offset) { return content_.Seek(offset, 0); }

int32_t TMail::ContentSize() { return static_cast<int32_t>(content_.Size()); }

int32_t TMail::ContentTruncate() {
  // Cuts at the current position: after Seek(100) the content ends at 100 bytes, so callers
  // position the stream first.
  content_.SetSize(content_.Position());
  return 1;
}
