// Content objects and items of the engine held for one operation: each is
// given back through its close function when the holder goes, so no file
// stays open past the operation on any way out of it.
#pragma once

#include <brontel/content.h>

#include <memory>
#include <string>

template <auto Close>
struct CloseWith {
  template <class T>
  void operator()(T* handle) const {
    Close(handle);
  }
};

using HeldForum = std::unique_ptr<TForum, CloseWith<_CloseForum>>;
using HeldLinkList = std::unique_ptr<TLinkList, CloseWith<_CloseLinkList>>;
using HeldQuestion = std::unique_ptr<TSurveyQuestion, CloseWith<_CloseSurveyQuestion>>;
using HeldMessage = std::unique_ptr<TMail, CloseWith<_CloseMessage>>;
using HeldLink = std::unique_ptr<TMail, CloseWith<_CloseLink>>;
using HeldAnswer = std::unique_ptr<TMail, CloseWith<_CloseAnswer>>;

// The three content files the control center edits, in the data folder
// (which ends in a separator).
inline constexpr char kForumName[] = "Message forum";
inline constexpr char kResourceListName[] = "Resource list";

inline HeldForum OpenTheForum(const std::string& folder) {
  return HeldForum(_OpenForum(kForumName, folder.c_str()));
}
inline HeldLinkList OpenTheResourceList(const std::string& folder) {
  return HeldLinkList(_OpenLinkList(kResourceListName, folder.c_str()));
}
inline HeldQuestion OpenQuestion(const std::string& name, const std::string& folder) {
  return HeldQuestion(_OpenSurveyQuestion(name.c_str(), folder.c_str()));
}
