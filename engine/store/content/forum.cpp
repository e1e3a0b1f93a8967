/*
 * Opens, closes and copies a content object: a storage that holds a stream of named values and an
 * item index. Each way of opening prepares the storage and then goes through OpenStreams, where
 * the values stream must come first because the version that decides on an upgrade is read from
 * it.
 */
#include <brontel/forum.h>

#include "engine/store/content/content_file_path.h"
#include "engine/store/content/content_object_destroy.h"
#include "engine/store/content/list_key_index.h"
#include "engine/store/content/message_subject_index.h"
#include "engine/store/content/record_layout.h"
#include "engine/store/content/record_message_index.h"
#include "engine/store/settings/value_cache.h"

namespace layout = record_layout;

TForum::TForum() noexcept = default;

TForum::~TForum() {
  if (IsOpen()) Close();
}

void TForum::Destroy(int32_t flags) { DestroyContentObject(this, flags); }

const char* TForum::Extension() { return layout::kForumExtension; }

int32_t TForum::OpenStreams(const char* name, int32_t create) {
  // An object without its named values cannot keep its counters: refuse it
  // rather than open it and then fail every write unseen.
  if (!info_.Open(storage_.Interface(), layout::kInfo, kReadWrite, create, kShareExclusive)) return 0;
  // A temporary object passes null and gets no name value.
  if (name != nullptr) SetString(layout::kName, name);
  if (create == kCreate) {
    Number(layout::kVersion, layout::kCurrentVersion);
  } else {
    // Upgrading comes before the index is opened below, because Upgrade1To3 makes that stream
    // anew.
    if (Number(layout::kVersion) == 1) Upgrade1To3();
    if (Number(layout::kVersion) == 2) Upgrade1To3();
  }
  return index_.Open(storage_.Interface(), layout::kMessageList, kReadWrite, create, kShareExclusive);
}

int32_t TForum::Open(const char* name, const char* folder, int32_t access, int32_t create, int32_t share) {
  char path[kContentPathSize];
  if (!MakeContentFilePath(path, folder, name, Extension())) return 0;
  if (!storage_.Open(path, access, create, share)) return 0;
  return OpenStreams(name, create);
}

// A nested object is an element of its parent's storage, so its name is passed on without folder
// or extension.
int32_t TForum::Open(TStorage& parent, const char* name, int32_t access, int32_t create, int32_t share) {
  if (!storage_.Open(parent.Interface(), name, access, create, share)) return 0;
  return OpenStreams(name, create);
}

int32_t TForum::OpenTemporary(int32_t mode) {
  if (!storage_.OpenTemporary(mode)) return 0;
  return OpenStreams(nullptr, kCreate);
}

// Cached values and key indexes are dropped along with the streams they describe, and the streams
// close before the storage that holds them.
int32_t TForum::Close() {
  caches_.reset();
  list_keys_.reset();
  subjects_.reset();
  info_.Close();
  list_.Close();
  index_.Close();
  return storage_.Close();
}

int32_t TForum::Copy(TForum& source) {
  // As for TMail::Copy: the streams the copy replaces are closed first.
  list_keys_.reset();
  subjects_.reset();
  info_.Close();
  index_.Close();
  const int32_t copied = storage_.Copy(source.storage_.Interface());
  // The streams are reopened even after a failed copy, but only all three successes together give
  // 1.
  const int32_t info = info_.Open(storage_.Interface(), layout::kInfo, kReadWrite, 0, kShareExclusive);
  const int32_t index = index_.Open(storage_.Interface(), layout::kMessageList, kReadWrite, 0, kShareExclusive);
  return copied && info && index ? 1 : 0;
}
