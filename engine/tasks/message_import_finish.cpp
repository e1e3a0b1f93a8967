// The finishing steps of an import, once every part was read: the body's
// links to the saved files, its wrapping, a lone HTML file or picture as
// the body, and the list of the attachments left.
#include <new>

#include "engine/html/html_escape.h"
#include "engine/store/content/record_layout.h"
#include "engine/tasks/attachment_names.h"
#include "engine/tasks/body_wrap.h"
#include "engine/tasks/message_import.h"

// The order matters. The lone HTML file is tried before html_body_ is tested, so a page taken as
// the body also has its links rewritten. The list comes last because the earlier steps drop from
// saved_ the files the body now holds or shows, and only the rest are listed.
void TMessageImport::Finish() {
  if (!has_body_) {
    host_.checkpoint(519);
    TakeLoneHtmlAttachment();
  }
  if (html_body_) {
    RewriteLinks();
    host_.checkpoint(569);
    WrapBodyInTable(body_);
    StoreHtmlBody();
  }
  if (!has_body_) {
    host_.checkpoint(588);
    TakeLonePicture();
  }
  WriteAttachmentList();
  host_.checkpoint(654);
}

// Saved HTML files carry a harmless extension, so the name the message gave
// says which one was a page.
void TMessageImport::TakeLoneHtmlAttachment() {
  std::vector<std::string> given;
  for (const Saved& saved : saved_) given.push_back(saved.given_name);
  // Both vectors are filled in the same order, so the index found in given also fits saved_.
  const int32_t index = FindSoleWithExtension(given, kHtmlExtensions, kHtmlExtensionCount);
  if (index < 0 || !body_.Load(SitePath(saved_[static_cast<size_t>(index)].saved_name).c_str())) return;
  Forget(static_cast<size_t>(index));
  html_body_ = has_body_ = true;
}

void TMessageImport::RewriteLinks() {
  host_.checkpoint(540);
  // Content ids are matched while the body's links are still whole. Given names had their paths
  // cut off when the part was saved, so they can match only after the body's links lose theirs
  // too.
  ForgetShownBy(&Saved::content_id);
  host_.checkpoint(554);
  body_.StripLinkPaths();
  ForgetShownBy(&Saved::given_name);
}

void TMessageImport::ForgetShownBy(std::string Saved::*link) {
  // The index moves on only when an entry stays, so the one that takes a forgotten entry's place
  // is tested as well.
  for (size_t index = 0; index < saved_.size();) {
    const Saved& saved = saved_[index];
    const std::string& old_link = saved.*link;
    // An empty id or name is never searched for. A body that already links to the saved name
    // counts as showing the file.
    if ((!old_link.empty() && body_.ReplaceLink(old_link.c_str(), saved.saved_name.c_str())) ||
        body_.HasLink(saved.saved_name.c_str())) {
      Forget(index);
    } else {
      ++index;
    }
  }
}

void TMessageImport::StoreHtmlBody() {
  // The first call only measures. The room includes the NUL, hence room - 1 in the write below.
  const int32_t room = body_.RenderText(nullptr, 0);
  char* text = new (std::nothrow) char[static_cast<size_t>(room)];
  if (text == nullptr) return;
  body_.RenderText(text, room);
  host_.checkpoint(577);
  item_->Seek(0);
  item_->Write(text, room - 1);
  // Cuts off what remains of a longer earlier content after the overwrite from position 0.
  item_->ContentTruncate();
  delete[] text;
  item_->String(record_layout::kDocumentType, "text/html");
}

void TMessageImport::TakeLonePicture() {
  std::vector<std::string> names;
  for (const Saved& saved : saved_) names.push_back(saved.saved_name);
  const int32_t index = FindSoleWithExtension(names, kPictureExtensions, kPictureExtensionCount);
  if (index < 0) return;
  std::string link = saved_[static_cast<size_t>(index)].saved_name;
  // Escapes quotes and angle brackets, so the name cannot end the src value early. The link is a
  // copy; the saved name stays as it is.
  EncodeURL(link);
  const std::string image = "<img src=\"" + link + "\">";
  item_->Seek(0);
  item_->Write(image.c_str());
  item_->ContentTruncate();
  Forget(static_cast<size_t>(index));
  item_->String(record_layout::kDocumentType, "text/html");
}

void TMessageImport::WriteAttachmentList() {
  if (saved_.empty()) return;
  const int32_t size = record_layout::kAttachmentRecordSize;
  if (!item_->OpenList(record_layout::kAttachments, size) && !item_->CreateList(record_layout::kAttachments, size)) {
    return;
  }
  for (const Saved& saved : saved_) item_->WriteListItem(saved.saved_name.c_str(), saved.content_type.c_str());
  item_->CloseList();
}
