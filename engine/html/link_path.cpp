#include "engine/html/link_path.h"

#include <cstring>

#include "platform/text_case.h"

namespace {

// Links to other sites, and mail and news addresses. "https:" is the
// scheme of most links written today; without it such a link would count as
// a local file and lose its host.
constexpr const char* kRemoteSchemes[] = {"http:", "https:", "ftp:", "mailto:", "news:", "gopher:"};

}  // namespace

int IsLocalLink(const char* link) {
  if (std::strchr(link, ':') == nullptr) return 1;
  for (const char* scheme : kRemoteSchemes) {
    if (platform::CompareNoCaseN(link, scheme, std::strlen(scheme)) == 0) return 0;
  }
  return 1;
}

int StripLinkPath(char* path) {
  const char* name = path;
  if (name[0] != '\0' && name[1] == ':') name += 2;  // the drive
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\') name = c + 1;
  }
  if (name == path) return 0;
  std::memmove(path, name, std::strlen(name) + 1);
  return 1;
}
