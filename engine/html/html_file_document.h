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
  // Loads the file; when that fails the document is empty (not reported).
  explicit THTMLFileDocument(const char* file_name);
  ~THTMLFileDocument();

  // Clears the document and reads the file in 16-byte pieces through the
  // write path; sets kFlagOwnLineBreaks so that Save writes it back element
  // by element. 0 when the file cannot be opened (the document stays empty).
  int Load(const char* file_name);

  // Writes the document to the file, created or emptied:
  // - with kFlagDebugDump, one line "[  i] " + text per element (a line
  //   break as "***LINEFEED***");
  // - else with kFlagOwnLineBreaks, the elements as they are, a blank
  //   between two words;
  // - else re-wrapped into lines of at most 79 columns (an element of 79 or
  //   more that starts at or before column 10 stays on its line), without
  //   the line-break elements.
  // Clears kFlagModified once the file is open. 1 when every byte was
  // written and the file closed; 0 when it could not be created, or when a
  // write or the close failed, and then the partly written file is removed
  // so that no truncated page stands in for the document.
  int Save(const char* file_name);

  // 1 once Load has opened a file; never cleared.
  int loaded() const { return loaded_; }
  // The last-write time (universal) of the file last opened by Load or Save.
  const TTime& last_write_time() const { return file_.LastWriteTime(); }

 private:
  TFile file_;
  int loaded_ = 0;
};
