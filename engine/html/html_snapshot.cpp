/*
 * Measures a document's text, renders it into an owned buffer, and finds such copies again by a
 * linear scan over names.
 */
#include "engine/html/html_snapshot.h"

#include <new>

#include "engine/html/html_file_document.h"
#include "platform/text_case.h"

THTMLSnapshot::THTMLSnapshot(const char* name, THTMLFileDocument& document)
    : name_(name), length_(document.GetText(-1, 0, 0, nullptr, 0)), newest_time_(document.newest_time()) {
  // On failure length_ keeps the measured size, so only text() shows it.
  text_.reset(new (std::nothrow) char[static_cast<size_t>(length_)]);
  if (text_) document.GetText(-1, 0, 0, text_.get(), length_);
  if (document.loaded()) {
    const TTime& written = document.last_write_time();
    if (CompareFileTime(written, newest_time_) > 0) newest_time_ = written;
  }
}

THTMLSnapshot* FindSnapshot(const THTMLSnapshotList& snapshots, const char* name) {
  for (const auto& snapshot : snapshots) {
    // An earlier entry hides later ones whose names differ only in case.
    if (platform::CompareNoCase(snapshot->name().c_str(), name) == 0) return snapshot.get();
  }
  return nullptr;
}
