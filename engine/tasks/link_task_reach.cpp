/*
 * Works out which files a link can mean and remembers them. LinkTargets cleans a raw attribute
 * value and passes it through PlainSitePath; the walk adds the resulting paths to TReachableFiles,
 * where a case-folded set finds duplicates and a vector keeps the order.
 */
#include "engine/tasks/link_task_reach.h"

#include <algorithm>

#include "engine/html/html_escape.h"
#include "engine/tasks/site_files.h"
#include "platform/text_case.h"

namespace {

std::string Folded(const std::string& path) {
  std::string folded = path;
  for (char& c : folded) c = static_cast<char>(platform::FoldCase(static_cast<unsigned char>(c)));
  return folded;
}

// The value as a browser's address parser takes it: the controls and spaces
// around it dropped, and every tab and line break inside it removed.
void StripAsBrowserDoes(std::string& value) {
  std::erase_if(value, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  value.erase(value.begin(), std::find_if_not(value.begin(), value.end(), blank));
  value.erase(std::find_if_not(value.rbegin(), value.rend(), blank).base(), value.end());
}

}  // namespace

bool TReachableFiles::Add(const std::string& path) {
  // The set decides first, so both containers stay in step. Refusing duplicates is also what ends
  // the walk when pages link to each other.
  if (!folded_.insert(Folded(path)).second) return false;
  paths_.push_back(path);
  return true;
}

bool TReachableFiles::Contains(const std::string& path) const { return folded_.count(Folded(path)) != 0; }

std::string PlainSitePath(const std::string& path) {
  std::vector<std::string> components;
  std::string text = path;
  BackslashToSlash(text);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string component = text.substr(start, end - start);
    // Each ".." undoes one component: "a/b/../c.htm" becomes "a/c.htm", while "a/../../c.htm"
    // finds nothing left to undo and gives "".
    if (component == "..") {
      if (components.empty()) return "";  // above the site folder
      components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    start = end + 1;
  }
  std::string plain;
  for (const std::string& component : components) plain += (plain.empty() ? "" : "/") + component;
  return plain;
}

std::vector<std::string> LinkTargets(std::string value, const std::string& page) {
  // Entities are decoded before the cut at "#", since "&#46;" itself holds one; "%" escapes are
  // decoded after it, so "%23" stays part of a file name.
  DecodeEntities(value, EntityScope::kWholeText);
  StripAsBrowserDoes(value);
  value.resize(std::min(value.find_first_of("#?"), value.size()));
  if (value.empty() || value[0] == '/' || value[0] == '\\' || value.find(':') != std::string::npos) return {};
  DecodeURL(value);
  std::vector<std::string> targets;
  // In "news/a.htm" the value "b.htm" gives "news/b.htm" and "b.htm". For a page at the top rfind
  // gives npos, npos + 1 is 0, and both readings coincide.
  const std::string beside_page = PlainSitePath(page.substr(0, page.rfind('/') + 1) + value);
  if (!beside_page.empty()) targets.push_back(beside_page);
  const std::string from_top = PlainSitePath(value);
  if (!from_top.empty() && from_top != beside_page) targets.push_back(from_top);
  return targets;
}
