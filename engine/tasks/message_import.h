// TMessageImport: turns the mailbox's current message into a content item,
// the work behind TMailTask::ImportMessage. The mail retrieval task walks
// the mailbox and, for a message it routes to a forum or a resource list,
// opens a temporary item and calls
//
//   int32_t TMailTask::ImportMessage(TMail* item, bool attachments_allowed) {
//     TMessageImport import({Setup(), &pop3_, [this] { return IsRunning(); },
//                            [this](int32_t step) { Checkpoint("..\\shared\\mailtask", step); }});
//     return import.ImportMessage(item, attachments_allowed);
//   }
//
// then inserts the item into its forum or resource list.
//
// What the item receives (keys compare ignoring case):
// - "SUBJECT", "FROM" from the headers; "TO" unless it holds the setting
//   "E-Mail Address" as a whole word; the item's time (SetTime) from the
//   message's Date. CR, LF and every other control byte are removed from
//   every header value and form value stored.
// - the body: plain-text parts appended as they are; HTML parts made one
//   sanitized HTML body, its links to saved attachments rewritten to their
//   saved names (by content id, then by the name the message gave) and the
//   whole wrapped in a one-cell table, "Document Type" "text/html"; without
//   a body of its own, a lone HTML attachment or a lone picture becomes the
//   body. "CHARSET" is the charset of the last text or HTML part read
//   ("iso-8859-1" when it names none).
// - posted form fields (an "application/x-www-form-urlencoded" part, or a
//   "POSTDATA.ATT" attachment) through SetMailField, never over a key the
//   system keeps itself (IsReservedItemKey).
// - attachments (parts with a file name, and pictures) saved as new files
//   in the setting "Local Directory" under a safe name (SafeAttachmentName,
//   MakeAttachmentFileName) with exactly the temporary attribute, and the
//   ones the body does not show listed in the item's list "ATTACHMENT"
//   (records of 128 bytes: saved file name -> content type). Nothing is
//   saved when attachments are not allowed or "Local Directory" is empty;
//   blocked extensions never are. A file is created exclusively, never
//   through a link; a part whose file cannot be made or written whole is
//   dropped and not listed. An HTML attachment is saved under a harmless
//   extension, so it is never served as a page of the site.
//
// ImportMessage returns 1 when the message was read to its end, 0 when it
// could not be retrieved (the item is then untouched), when the connection
// failed before its end (an attachment being written then goes) or when the
// task was stopped meanwhile (files already saved stay; the caller leaves
// the mail on the server). One TMessageImport imports one message; it is used on the
// task's thread only.
#pragma once

#include <brontel/mail.h>
#include <brontel/setup.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/html/html_file_document.h"
#include "engine/net/mime_pop3.h"

// What the import uses of the task that runs it; none of it is owned.
struct TMessageImportHost {
  TSetup* setup;                                 // "E-Mail Address", "Local Directory"
  TMIMEEnabledPOP3* pop3;                        // connected, its current message the one to import
  std::function<bool()> running;                 // the task's running flag
  std::function<void(int32_t step)> checkpoint;  // the task's checkpoint
};

class TMessageImport {
 public:
  explicit TMessageImport(const TMessageImportHost& host);
  TMessageImport(const TMessageImport&) = delete;
  TMessageImport& operator=(const TMessageImport&) = delete;

  // See above. item is an open (temporary) item.
  int32_t ImportMessage(TMail* item, bool attachments_allowed);

 private:
  // The size of each read from a part.
  static constexpr int32_t kReadSize = 128;

  // One saved attachment, in the order the parts came.
  struct Saved {
    std::string saved_name;    // the file's name in the site folder
    std::string given_name;    // the name the message gave (path stripped)
    std::string content_id;    // "cid:..." or ""
    std::string content_type;  // the part's content type
  };

  void ImportPart(bool attachments_allowed);
  void SaveAttachment(bool attachments_allowed);
  void ReadHtmlPart();
  void ReadTextPart();
  void ReadFormPart();
  void SetCharset();
  // The finishing steps once every part was read.
  void Finish();
  void TakeLoneHtmlAttachment();
  // Rewrites the body's links to saved files, by content id and then by the
  // name the message gave, forgetting each entry the body then shows.
  void RewriteLinks();
  // Replaces the body's links equal to an entry's link (when not empty) by
  // its saved name; forgets the entries the body then links to.
  void ForgetShownBy(std::string Saved::*link);
  void StoreHtmlBody();
  void TakeLonePicture();
  void WriteAttachmentList();
  // The site folder path of a saved name.
  std::string SitePath(const std::string& saved_name) const;
  // Removes entry index from the saved list.
  void Forget(size_t index) { saved_.erase(saved_.begin() + static_cast<std::ptrdiff_t>(index)); }
  static const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

  TMessageImportHost host_;
  TMail* item_ = nullptr;
  std::vector<Saved> saved_;
  THTMLFileDocument body_{""};
  bool html_body_ = false;
  bool has_body_ = false;
};
