/*
 * Builds the path of a content file by checking the name first, then the total length, and only
 * then copying the three parts, so a refused call leaves just an empty string.
 */
#include "engine/store/content/content_file_path.h"

#include <string.h>

bool IsSafeContentName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    // A plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and count
    // as below 32.
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (byte < 32 || byte == 127 || byte == '/' || byte == '\\' || byte == ':') return false;
  }
  return true;
}

bool MakeContentFilePath(char* path, const char* folder, const char* name, const char* extension) {
  path[0] = '\0';
  if (!IsSafeContentName(name)) return false;
  if (folder == nullptr) folder = "";
  const size_t folder_length = strlen(folder);
  const size_t name_length = strlen(name);
  const size_t extension_length = strlen(extension);
  // A folder of 200, a name of 55 and an extension of 4 make 259 and fit; a sum of 260 leaves no
  // byte for the terminator.
  if (folder_length + name_length + extension_length >= kContentPathSize) return false;
  memcpy(path, folder, folder_length);
  memcpy(path + folder_length, name, name_length);
  memcpy(path + folder_length + name_length, extension, extension_length + 1);
  return true;
}
