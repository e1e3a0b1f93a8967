// What the page generator ("HTML") and the clean-up ("FILE MANAGEMENT")
// share about the local site folder: the five root pages the site grows
// from, which names are pages, and the mark that says a file was generated.
// The two tasks meet only through the folder itself: the generator marks
// every file it writes or brings in, and the clean-up may delete only marked
// files that no page reaches. Any thread; no state.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class TSetup;

// One root page: the setting that names its file (relative to "Local
// Directory"; an empty value means no such page) and the page type, which
// is also the template's name without ".htm".
struct TRootPage {
  const char* setting;
  const char* page_type;
};

// The five root pages, in the order they are generated: the forum list, the
// message list, the resource list, the question list and the answer list.
std::span<const TRootPage> RootPages();

// Whether the name ends in ".htm" or ".html", ignoring case: the names the
// site treats as pages.
bool IsPageName(const char* name);

// Whether an attribute word (platform/file_attributes.h) is the generated
// mark: exactly the temporary attribute.
bool IsGeneratedMark(uint32_t attributes);
// Gives an existing file exactly the temporary attribute, unless it has it
// already (so an unchanged site costs no metadata writes). False when the
// file is missing or its file system cannot keep the mark.
bool MarkGenerated(const char* path);
// The same for a file just made, which cannot have the mark yet.
bool MarkNewGenerated(const char* path);

// `text` with every '\' replaced by '/': local paths use '/' alone.
void BackslashToSlash(std::string& text);

// The folder a directory setting names ("Local Directory"), with '/'
// separators and ending in '/'; "" when the setting is empty.
std::string FolderSetting(TSetup& setup, const char* key);
