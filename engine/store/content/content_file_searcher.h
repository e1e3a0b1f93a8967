// The searchers that enumerate the content files of one kind in a folder:
// each found name comes without its folder and extension, ready for the
// kind's open function. Folders and files whose name begins with "." are
// enumerated like others; sub-folders never are.
#pragma once

#include "engine/store/files/file_searcher.h"

class TContentFileSearcher : public TFileSearcher {
 public:
  // Searches folder (with or without a trailing "/"; empty: the current
  // folder) for "*" + extension. A folder that makes the pattern longer than
  // 259 characters finds nothing.
  TContentFileSearcher(const char* folder, const char* extension);

  // The base rule, then the found name is cut at its last ".".
  int Check() override;
};

class TForumSearcher final : public TContentFileSearcher {
 public:
  explicit TForumSearcher(const char* folder);
};

class TContributorSearcher final : public TContentFileSearcher {
 public:
  explicit TContributorSearcher(const char* folder);
};

class TLinkListSearcher final : public TContentFileSearcher {
 public:
  explicit TLinkListSearcher(const char* folder);
};

class TSurveyQuestionSearcher final : public TContentFileSearcher {
 public:
  explicit TSurveyQuestionSearcher(const char* folder);
};
