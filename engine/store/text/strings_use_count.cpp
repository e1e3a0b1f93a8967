// The process-wide use count and the two library-entry-shaped functions.
#include <atomic>

#include "engine/store/text/strings.h"

namespace {
std::atomic<int32_t> use_count{0};
}  // namespace

bool UpdateUseCount(bool raise) {
  if (raise) return use_count.fetch_add(1) + 1 == 0;
  int32_t count = use_count.load();
  while (count > 0 && !use_count.compare_exchange_weak(count, count - 1)) {
  }
  return count <= 1;
}

int32_t TextLibraryAttach(void*, uint32_t, void*) { return 1; }
int32_t TextLibraryDetach(void*, uint32_t, void*) { return 1; }
