#include "engine/html/html_file_document.h"

#include <errno.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/html/html_saved_form.h"
#include "platform/file_operations.h"

namespace {

// The loader's read size: one read call brings many elements' worth, the
// tokenizer takes any piece, and a page is never held whole in memory.
constexpr uint32_t kLoadPiece = 64 * 1024;
// Names tried for the new page before Save gives up.
constexpr int kTemporaryAttempts = 100;

// A free name for the new page beside the old one: hidden, and marked as
// this process's.
std::string TemporaryNameBeside(const char* file_name, int attempt) {
  const std::string path(file_name);
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name) + "." + path.substr(name) + ".saving-" + std::to_string(getpid()) + "-" +
         std::to_string(attempt);
}

}  // namespace

THTMLFileDocument::THTMLFileDocument(const char* file_name) { Load(file_name); }

THTMLFileDocument::~THTMLFileDocument() { Clear(); }

int THTMLFileDocument::Load(const char* file_name) {
  Clear();
  if (!file_.Open(file_name, platform::kAccessRead, platform::Disposition::kOpenExisting, platform::kShareRead,
                  platform::kFlagSequentialScan)) {
    return 0;
  }
  loaded_ = 1;
  BeginWrite();
  const std::unique_ptr<char[]> piece(new char[kLoadPiece]);
  for (uint32_t got; (got = file_.Read(piece.get(), kLoadPiece)) != 0;) Write(piece.get(), static_cast<int>(got));
  EndWrite();
  SetFlags(kFlagOwnLineBreaks);
  file_.Close();
  return 1;
}

int THTMLFileDocument::Save(const char* file_name, bool new_file) {
  // The page is written under a name of its own and stands in for the old
  // one only once it is complete, so a failed save leaves the old page.
  std::string temporary;
  for (int attempt = 0; temporary.empty(); ++attempt) {
    const std::string name = TemporaryNameBeside(file_name, attempt);
    // A name of our own, new by its making: no other case of it is sought.
    if (file_.Open(name.c_str(), platform::kAccessWrite, platform::Disposition::kCreateNew, platform::kShareRead,
                   platform::kFlagPosixSemantics)) {
      temporary = name;
    } else if (errno != EEXIST || attempt == kTemporaryAttempts) {
      return 0;
    }
  }
  bool written = true;
  WriteSavedForm(*this, [&](const std::string& piece) {
    const auto size = static_cast<uint32_t>(piece.size());
    if (written && file_.Write(piece.data(), size) != size) written = false;
  });
  const bool closed = file_.Close() != 0;
  if (written && closed &&
      platform::ReplaceFile(temporary.c_str(), file_name, new_file ? platform::kFlagPosixSemantics : 0)) {
    ClearFlags(kFlagModified);
    return 1;
  }
  platform::DeleteFile(temporary.c_str());
  return 0;
}
