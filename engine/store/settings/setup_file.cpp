/*
 * Finds a file's last-write time by resolving its name, reading its status and converting the
 * ticks.
 */
#include "engine/store/settings/setup_file.h"

#include "platform/case_fallback.h"
#include "platform/file_status.h"

TTime FileModifyTime(const char* path) {
  platform::FileStatus status;
  if (!platform::GetFileStatus(platform::ResolveExistingName(path).c_str(), &status)) return TTime();
  return TTime::FromTicks(status.times.last_write);
}
