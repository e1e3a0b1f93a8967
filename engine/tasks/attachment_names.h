// The names under which a message's attachments are saved in the site
// folder, where a web server serves them to the public: only names that are
// plain files of ordinary types there, and never one of the types the owner's
// machine or a visitor's browser would run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The extension tables, entries with their dot, compared ignoring case.
extern const char* const kBlockedExtensions[];  // ".EXE", ".COM", ".BAT", ".DLL", ".LNK", ".PIF"
extern const int32_t kBlockedExtensionCount;
extern const char* const kHtmlExtensions[];  // ".HTM", ".HTML"
extern const int32_t kHtmlExtensionCount;
extern const char* const kPictureExtensions[];  // ".JPG", ".JPEG", ".GIF", ".PNG", ".BMP"
extern const int32_t kPictureExtensionCount;

// Whether the file name's extension, from its last "." to the end (the dot
// included), equals one of the count entries of table, ignoring case.
bool HasExtension(const char* file_name, const char* const* table, int32_t count);

// The index of the only name with one of the table's extensions; -1 when
// there is none or more than one.
int32_t FindSoleWithExtension(const std::vector<std::string>& names, const char* const* table, int32_t count);

// The name for a picture part without a file name, by the first of
// "image/gif", "image/jpeg", "image/png" and "image/bmp" its content type
// contains ("temp.gif", "temp.jpg", "temp.png", "temp.bmp"); for any other
// picture "temp" with the type's subtype as its extension ("temp.tiff").
std::string UnnamedPictureName(const char* content_type);

// The name a message gives (its path already stripped) made safe to save:
// every byte outside [A-Za-z0-9._-] becomes "_"; an extension that is not
// an ordinary document, picture, audio, video or archive type gets ".bin"
// after it; every dot but the last becomes "_" (so "x.php.gif" cannot be
// taken for a script by a server that looks at every extension); the name
// keeps at most kMaxSafeName bytes, shortened before its extension, so that
// the saved name and a content type fit one attachment record. Never
// empty ("attachment" for a name with nothing left) and never starting with
// a dot.
inline constexpr size_t kMaxSafeName = 56;
std::string SafeAttachmentName(const std::string& name);

// The saved file name: "qva", n in decimal when n > 0, "_", then name, every
// blank then made "_" (n 0 gives "qva_photo.gif", n 2 "qva2_photo.gif").
std::string MakeAttachmentFileName(const std::string& name, int32_t n);
