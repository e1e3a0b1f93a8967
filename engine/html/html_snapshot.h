// THTMLSnapshot: a template's rendered HTML kept for one page-generation run
// together with the newest time that went into it, so that a template is
// read and its links resolved once per run however many pages use it. A
// snapshot never changes after construction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <brontel/ttime.h>

class THTMLFileDocument;

class THTMLSnapshot {
 public:
  // Keeps `name` and renders the whole document (GetText). The newest time
  // is the later of the document's newest time and, when the document has
  // read its file, that file's last-write time; both universal, as every
  // time page generation compares (<brontel/ttime.h>). When the text cannot
  // be allocated, text() is null.
  THTMLSnapshot(const char* name, THTMLFileDocument& document);
  THTMLSnapshot(const THTMLSnapshot&) = delete;
  THTMLSnapshot& operator=(const THTMLSnapshot&) = delete;

  const std::string& name() const { return name_; }
  // The HTML text with its terminating NUL, or null.
  const char* text() const { return text_ ? text_.get() : nullptr; }
  // GetText's number for the whole document: the text's length + 1.
  int32_t length() const { return length_; }
  const TTime& newest_time() const { return newest_time_; }

 private:
  std::string name_;
  std::unique_ptr<char[]> text_;
  int32_t length_ = 0;
  TTime newest_time_;
};

using THTMLSnapshotList = std::vector<std::unique_ptr<THTMLSnapshot>>;

// The first snapshot whose name equals `name`, ignoring case; null when none.
THTMLSnapshot* FindSnapshot(const THTMLSnapshotList& snapshots, const char* name);
