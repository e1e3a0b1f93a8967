/*
 * Turns a folder and an extension into a wildcard pattern for the base file search, and strips the
 * extension from each name the base accepts. The four kinds differ only in the extension they
 * pass.
 */
#include "engine/store/content/content_file_searcher.h"

#include <string.h>

#include <string>

#include "engine/store/content/content_file_path.h"
#include "engine/store/content/record_layout.h"
#include "platform/file_attributes.h"

namespace layout = record_layout;

namespace {

// folder + "/" when it ends in none + "*" + extension; "" when that would
// be longer than 259 characters.
std::string PatternFor(const char* folder, const char* extension) {
  std::string pattern = folder != nullptr ? folder : "";
  if (!pattern.empty() && pattern.back() != '/') pattern += '/';
  pattern += '*';
  pattern += extension;
  return pattern.size() < kContentPathSize ? pattern : std::string();
}

}  // namespace

TContentFileSearcher::TContentFileSearcher(const char* folder, const char* extension)
    : TFileSearcher(PatternFor(folder, extension).c_str(), platform::kAttributeNormal, platform::kAttributeDirectory) {
  // A pattern that is too long reached the base as "", so the search is ended before anyone asks
  // for a name.
  if (PatternFor(folder, extension).empty()) End();
}

int TContentFileSearcher::Check() {
  if (!TFileSearcher::Check()) return 0;
  char* name = MutableData().file_name;
  char* dot = strrchr(name, '.');
  // Cutting at the last dot keeps the earlier ones: "a.b.x" becomes "a.b".
  if (dot != nullptr) *dot = '\0';
  return 1;
}

TForumSearcher::TForumSearcher(const char* folder) : TContentFileSearcher(folder, layout::kForumExtension) {}

TContributorSearcher::TContributorSearcher(const char* folder)
    : TContentFileSearcher(folder, layout::kContributorExtension) {}

TLinkListSearcher::TLinkListSearcher(const char* folder) : TContentFileSearcher(folder, layout::kLinkListExtension) {}

TSurveyQuestionSearcher::TSurveyQuestionSearcher(const char* folder)
    : TContentFileSearcher(folder, layout::kSurveyQuestionExtension) {}
