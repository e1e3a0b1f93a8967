// Test content for the template tags, made through the library's content
// functions in a data folder the caller gives (which must exist and be
// empty):
//   forums "Message forum" (the default forum) and "General", with replies;
//   "Unknown.ztd", a forum that the object list leaves out;
//   resource lists "resource list" and "Unknown" (left out as well);
//   survey questions "Colour" and "Unknown" (which is listed), with answers.
// Within each object the items are numbered from 1 in the order below.
#pragma once

#include <brontel/content.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tagtest {

struct Item {
  const char* subject;
  uint32_t link_id;  // the number of the item it replies to, 0 for none
  const char* body;
};

// Newest first in thread order this forum is 2 4 5 3 1: "Hello",
// "Re: Re: Welcome", "Also re: Welcome", "Re: Welcome", "Welcome".
inline const std::vector<Item> kMessageForum = {
    {"Welcome", 0, "First post."},
    {"Hello", 0, "Second thread."},
    {"Re: Welcome", 1, "A reply."},
    {"Re: Re: Welcome", 3, "A reply to the reply."},
    {"Also re: Welcome", 1, "Costs $5 <b>now</b>."},
};
inline const std::vector<Item> kGeneral = {
    {"Plans", 0, "What next?"},
    {"Hello", 0, "Hi all."},
    {"Re: Plans", 1, "More tests."},
};
inline const std::vector<Item> kResources = {{"Debian", 0, "https://www.debian.org/"}, {"Kernel", 0, "https://kernel.org/"}};
inline const std::vector<Item> kColours = {{"Red", 0, ""}, {"Blue", 0, ""}};
inline const std::vector<Item> kYesNo = {{"Yes", 0, ""}, {"No", 0, ""}};

// A temporary item filled with the item's values.
inline TMail* NewItem(const Item& item) {
  TMail* mail = _OpenMessage(0, nullptr);
  if (!mail) return nullptr;
  mail->String("SUBJECT", item.subject);
  if (item.link_id) mail->Number("LINK ID", static_cast<int32_t>(item.link_id));
  if (item.body[0]) mail->Write(item.body);
  return mail;
}

// Makes one object of the content through its create, insert and close
// functions; false when one of them fails.
template <typename Object>
bool MakeObject(Object* (*create)(const char*, const char*), uint32_t (*insert)(TMail*, Object*),
                void (*close)(Object*), const char* name, const std::string& folder, const std::vector<Item>& items) {
  Object* object = create(name, folder.c_str());
  if (!object) return false;
  bool made = true;
  for (const Item& item : items) {
    TMail* mail = NewItem(item);
    made = made && mail && insert(mail, object) != 0;
    _CloseMessage(mail);
  }
  close(object);
  return made;
}

// `folder` ends in "/". True when every object was made.
inline bool MakeTagContent(const std::string& folder) {
  return MakeObject(_CreateForum, _InsertMessage, _CloseForum, "Message forum", folder, kMessageForum) &&
         MakeObject(_CreateForum, _InsertMessage, _CloseForum, "General", folder, kGeneral) &&
         MakeObject(_CreateForum, _InsertMessage, _CloseForum, "Unknown", folder, {}) &&
         MakeObject(_CreateLinkList, _InsertLink, _CloseLinkList, "resource list", folder, kResources) &&
         MakeObject(_CreateLinkList, _InsertLink, _CloseLinkList, "Unknown", folder, kResources) &&
         MakeObject(_CreateSurveyQuestion, _InsertAnswer, _CloseSurveyQuestion, "Colour", folder, kColours) &&
         MakeObject(_CreateSurveyQuestion, _InsertAnswer, _CloseSurveyQuestion, "Unknown", folder, kYesNo);
}

}  // namespace tagtest
