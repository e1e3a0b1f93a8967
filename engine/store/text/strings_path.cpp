// Folding "." and ".." components of a path.
#include <cstring>

#include "engine/store/text/strings.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The first index P > 0 where "." is followed by a separator, or -1.
int32_t FindDotSeparator(const char* path) {
  if (path[0] == '\0') return -1;
  for (int32_t p = 1; path[p] != '\0'; ++p) {
    if (path[p] == '.' && IsSeparator(path[p + 1])) return p;
  }
  return -1;
}

// Removes the characters [from, to) of path.
void Remove(char* path, int32_t from, int32_t to) {
  std::memmove(path + from, path + to, std::strlen(path + to) + 1);
}

// A first component above which ".." does not climb: empty (the root of
// "/x") or a drive ("C:").
bool IsRootComponent(const char* path, int32_t length) {
  return length == 0 || (length == 2 && path[1] == ':');
}

}  // namespace

void NormalizePath(char* path) {
  if (path == nullptr) return;
  for (int32_t p = FindDotSeparator(path); p >= 0; p = FindDotSeparator(path)) {
    if (IsSeparator(path[p - 1])) {
      Remove(path, p, p + 2);  // a/./b -> a/b
      continue;
    }
    if (path[p - 1] == '.' && (p == 1 || IsSeparator(path[p - 2]))) {
      if (p == 1) {
        Remove(path, 0, 3);  // ../x at the start -> x
        continue;
      }
      // ".." at p-1 after the separator at p-2: drop the component before it.
      int32_t parent = p - 3;
      while (parent >= 0 && !IsSeparator(path[parent])) --parent;
      if (parent >= 0) {
        Remove(path, parent + 1, p + 2);  // C:\a\b\..\c -> C:\a\c
      } else if (IsRootComponent(path, p - 2)) {
        Remove(path, p - 1, p + 2);  // C:\..\x -> C:\x, /../x -> /x
      } else {
        Remove(path, 0, p + 2);  // dir/../file -> file
      }
      continue;
    }
    Remove(path, p, p + 1);  // name.\x -> name\x (also x..\y -> x.\y -> x\y)
  }
}

void CopyNormalizedPath(char* destination, const char* path) {
  SafeStrCpy(destination, path);
  NormalizePath(destination);
}
