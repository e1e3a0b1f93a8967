// THTMLFileDocument: a document that loads itself from a file (a template or
// a page) through the tokenizer and saves itself to one (every generated
// page). One thread at a time.
#pragma once

#include <cstdint>

#include <brontel/ttime.h>

#include "engine/html/html_document.h"
#include "engine/store/files/tfile.h"

class THTMLFileDocument : public THTMLDocument {
 public:
  // An empty document that has read no file (a page about to be written).
  THTMLFileDocument() = default;
  // Loads the file; when that fails the document is empty (not reported).
  explicit THTMLFileDocument(const char* file_name);
  ~THTMLFileDocument();

  // Clears the document and reads the file in 64 KiB pieces through the
  // write path; sets kFlagOwnLineBreaks so that Save writes it back element
  // by element. 0 when the file cannot be opened (the document stays empty).
  int Load(const char* file_name);

  // Writes the document to the file in its saved form (html_saved_form.h).
  // The text goes into a new hidden file in the same folder, which replaces
  // the file (keeping its permissions and attribute word) only when every
  // write and the close succeeded: 1, and kFlagModified is cleared. On any
  // failure the old file stays as it was, no new file is left, the flag
  // stays, and the result is 0. `new_file`: the caller knows that no file of
  // this name exists in any letter case, so none is looked for (which would
  // read the whole folder).
  int Save(const char* file_name, bool new_file = false);

  // 1 once Load has opened a file; never cleared.
  int loaded() const { return loaded_; }
  // The last-write time (universal) of the file last opened by Load or Save.
  const TTime& last_write_time() const { return file_.LastWriteTime(); }

 private:
  TFile file_;
  int loaded_ = 0;
};
