#include "engine/store/settings/setup_file.h"

#include "platform/case_fallback.h"
#include "platform/file_status.h"
#include "platform/file_time.h"

TTime LocalModifyTime(const char* path) {
  platform::FileStatus status;
  if (!platform::GetFileStatus(platform::ResolveExistingName(path).c_str(), &status)) return TTime();
  return TTime::FromTicks(platform::UtcToLocalFileTime(status.times.last_write));
}
