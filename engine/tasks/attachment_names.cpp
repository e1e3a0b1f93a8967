/*
 * Judges file names by their last extension and builds the names under which attachments are
 * saved. The extension test serves both the search for a sole matching name and the cleaning of a
 * name, where it runs against the list of types that may keep their extension. A picture without a
 * name first gets one from its content type, which can then be cleaned like a name from a message.
 * The functions share only constant tables and never touch the disk.
 */
#include "engine/tasks/attachment_names.h"

#include <algorithm>
#include <cstring>

#include "engine/store/text/strings.h"
#include "platform/text_case.h"

const char* const kBlockedExtensions[] = {".EXE", ".COM", ".BAT", ".DLL", ".LNK", ".PIF"};
// The counts are written by hand and must follow their tables: one too low leaves entries
// uncompared, one too high reads past the end.
const int32_t kBlockedExtensionCount = 6;
const char* const kHtmlExtensions[] = {".HTM", ".HTML"};
const int32_t kHtmlExtensionCount = 2;
const char* const kPictureExtensions[] = {".JPG", ".JPEG", ".GIF", ".PNG", ".BMP"};
const int32_t kPictureExtensionCount = 5;

namespace {

// Types a web server hands out as data and a browser shows or downloads
// without running anything: documents without macros, pictures (no SVG,
// which may hold script), audio, video and archives.
const char* const kSafeExtensions[] = {
    ".TXT",  ".PDF",  ".RTF",  ".CSV", ".DOC", ".DOCX", ".XLS", ".XLSX", ".PPT",  ".PPTX", ".ODT", ".ODS",
    ".ODP",  ".JPG",  ".JPEG", ".GIF", ".PNG", ".BMP",  ".TIF", ".TIFF", ".WEBP", ".MP3",  ".WAV", ".OGG",
    ".OGA",  ".FLAC", ".M4A",  ".AAC", ".MID", ".MIDI", ".MP4", ".M4V",  ".MOV",  ".AVI",  ".MPG", ".MPEG",
    ".WEBM", ".OGV",  ".ZIP",  ".GZ",  ".TGZ", ".BZ2",  ".XZ",  ".7Z",   ".RAR",  ".TAR",  ".BIN",
};
constexpr int32_t kSafeExtensionCount = static_cast<int32_t>(sizeof kSafeExtensions / sizeof kSafeExtensions[0]);

struct PictureName {
  const char* type;
  const char* name;
};
const PictureName kPictureNames[] = {
    {"image/gif", "temp.gif"}, {"image/jpeg", "temp.jpg"}, {"image/png", "temp.png"}, {"image/bmp", "temp.bmp"}};

// Bytes above 127 fail each range, so a two-byte UTF-8 letter turns into two underscores.
bool IsSafeByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

}  // namespace

bool HasExtension(const char* file_name, const char* const* table, int32_t count) {
  const char* dot = std::strrchr(file_name, '.');
  if (dot == nullptr) return false;
  for (int32_t index = 0; index < count; ++index) {
    if (platform::EqualsNoCase(dot, table[index])) return true;
  }
  return false;
}

int32_t FindSoleWithExtension(const std::vector<std::string>& names, const char* const* table, int32_t count) {
  int32_t found = -1;
  for (size_t index = 0; index < names.size(); ++index) {
    if (!HasExtension(names[index].c_str(), table, count)) continue;
    // A second match makes the choice ambiguous, so the search ends without an answer.
    if (found != -1) return -1;
    found = static_cast<int32_t>(index);
  }
  return found;
}

std::string UnnamedPictureName(const char* content_type) {
  for (const PictureName& picture : kPictureNames) {
    if (FindTextNoCase(content_type, picture.type) != nullptr) return picture.name;
  }
  // Any other picture type: "temp" and its subtype as the extension, which
  // SafeAttachmentName then judges like any other.
  std::string name = "temp";
  // The subtype ends at a blank, semicolon or tab: "image/tiff; x=1" gives "temp.tiff". Without
  // "image/" the name stays "temp".
  if (const char* slash = FindTextNoCase(content_type, "image/")) {
    const char* subtype = slash + 6;
    name += '.';
    name.append(subtype, std::strcspn(subtype, " ;\t"));
  }
  return name;
}

std::string SafeAttachmentName(const std::string& name) {
  std::string safe;
  for (char c : name) safe += IsSafeByte(c) ? c : '_';
  // Each leading dot becomes an underscore before the extension is looked for, so ".gif" turns
  // into "_gif" and then "_gif.bin", not a bare extension.
  const size_t first_kept = safe.find_first_not_of('.');
  safe.replace(0, first_kept == std::string::npos ? safe.size() : first_kept,
               first_kept == std::string::npos ? safe.size() : first_kept, '_');
  std::string extension = ".bin";
  // A listed extension is cut off here and put back at the end, out of reach of the dot
  // replacement: "x.php.gif" gives "x_php.gif". Any other stays in the stem: "run.exe" gives
  // "run_exe.bin".
  if (HasExtension(safe.c_str(), kSafeExtensions, kSafeExtensionCount)) {
    const size_t dot = safe.rfind('.');
    extension = safe.substr(dot);
    safe.resize(dot);
  }
  for (char& c : safe) {
    if (c == '.') c = '_';
  }
  // The longest listed extension has 5 bytes, so the subtraction cannot wrap and the stem keeps at
  // least 51.
  safe.resize(std::min(safe.size(), kMaxSafeName - extension.size()));
  if (safe.empty()) safe = "attachment";
  return safe + extension;
}

std::string MakeAttachmentFileName(const std::string& name, int32_t n) {
  std::string saved = "qva" + (n > 0 ? std::to_string(n) : std::string()) + "_" + name;
  for (char& c : saved) {
    if (c == ' ') c = '_';
  }
  return saved;
}
