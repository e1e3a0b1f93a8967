// What the clean-up ("FILE MANAGEMENT") knows of the site folder's links:
// the files reached so far, and which files one link value reaches.
//
// A site path is a path relative to the site folder with '/' separators and
// no empty, "." or ".." component ("images/logo.gif"). Paths compare
// ignoring case (FoldCase), as the rest of the site's names do. Any thread;
// one thread at a time per TReachableFiles.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

class TReachableFiles {
 public:
  // Adds a site path unless an equal one (ignoring case) is held already;
  // true when it was added. Existing entries stay where they are, so a
  // walk by index sees each path once, in the order it was first reached.
  bool Add(const std::string& path);
  bool Contains(const std::string& path) const;
  std::size_t size() const { return paths_.size(); }
  // The path first reached as number `index` (< size()); the reference is
  // valid until the next Add.
  const std::string& operator[](std::size_t index) const { return paths_[index]; }

 private:
  std::vector<std::string> paths_;
  std::unordered_set<std::string> folded_;  // paths_ case-folded
};

// `path` (relative to the site folder; '\' counts as '/') as a site path:
// empty and "." components dropped, each ".." taking back the component
// before it. "" when it names nothing or climbs out of the site folder.
std::string PlainSitePath(const std::string& path);

// The site paths that a link value, as written in the page at the site path
// `page`, may name, read as a browser reads it: entities decoded, the
// controls and spaces around it and the tabs and line breaks in it dropped,
// the "#fragment" and "?query" cut off, then "%" escapes decoded. Nothing for a
// value that is then empty (a link within the page), rooted ("/", "\"),
// holds a ":" (a scheme or a drive) or leaves the site folder. A relative
// value names the file beside the page; for a page in a subfolder, the same
// value read from the top of the site folder (as the page generator writes
// links) counts as well, so that neither reading loses a file.
std::vector<std::string> LinkTargets(std::string value, const std::string& page);
