#include "app/first_run.h"

#include <brontel/content.h>
#include <brontel/setup.h>

#include <cstring>
#include <vector>

#include "app/profile.h"
#include "platform/file_attributes.h"
#include "platform/file_operations.h"
#include "platform/find_files.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

namespace {

constexpr char kFirstForum[] = "Message forum";
constexpr char kFirstForumFile[] = "Message forum.ztd";
constexpr char kFirstResourceList[] = "Resource list";
constexpr char kFirstResourceListFile[] = "Resource list.ztf";
constexpr char kInitialSitesFile[] = "initial sites.inf";
constexpr char kSitesSection[] = "Sites";
// The buffers through which "initial sites.inf" is read.
constexpr uint32_t kSiteKeysBuffer = 8192;
constexpr uint32_t kSiteAddressBuffer = 1024;
constexpr int32_t kDefaultRunInterval = 30;

// When the folder setting `key` reads as empty: creates `folder` (one level;
// a failure is no matter) and stores it, without a trailing separator. True
// when the setting was empty.
bool DefaultFolderSetting(TSetup& setup, const char* key, const std::string& folder) {
  if (*setup.String(key) != '\0') return false;
  platform::CreateDirectory(folder.c_str());
  setup.String(key, folder.c_str());
  return true;
}

// The first forum: a copy of the one beside the program, or a new empty one
// with its defaults and the message-list page setting.
void DefaultForum(TSetup& setup, const std::string& program_folder, const std::string& data) {
  if (FileFound(data + kFirstForumFile)) return;
  if (platform::CopyFile((program_folder + kFirstForumFile).c_str(), (data + kFirstForumFile).c_str(),
                         platform::kCopyFailIfExists)) {
    return;  // a copied forum keeps its own values
  }
  TForum* forum = _CreateForum(kFirstForum, data.c_str());
  if (forum == nullptr) return;
  forum->Number("Max Message Count", 20);
  forum->String("DESCRIPTION", "Discussion of general topics");
  forum->String("HTML Filename Prefix", "qv_msg");
  setup.String("HTML File - Message list", "qv_messages.htm");
  _CloseForum(forum);
}

// The names of the keys of the "Sites" section, in file order.
std::vector<std::string> SiteNames(const std::string& sites_file) {
  std::vector<char> keys(kSiteKeysBuffer);
  platform::ReadIniKeys(kSitesSection, keys.data(), kSiteKeysBuffer, sites_file.c_str());
  std::vector<std::string> names;
  for (const char* key = keys.data(); *key != '\0'; key += std::strlen(key) + 1) {
    names.emplace_back(key);
  }
  return names;
}

// The first resource list, filled from "initial sites.inf" when that exists.
void DefaultResourceList(const std::string& program_folder, const std::string& data) {
  if (FileFound(data + kFirstResourceListFile)) return;
  TLinkList* list = _CreateLinkList(kFirstResourceList, data.c_str());
  if (list == nullptr) return;
  list->String("DESCRIPTION", "Links to other sites");
  list->String("HTML Filename Prefix", "site");
  const std::string sites_file = program_folder + kInitialSitesFile;
  for (const std::string& name : SiteNames(sites_file)) {
    TMail* link = _OpenLink(0, nullptr);
    if (link == nullptr) continue;  // a link that cannot be made is skipped
    char address[kSiteAddressBuffer];
    platform::ReadIniString(kSitesSection, name.c_str(), "", address, kSiteAddressBuffer, sites_file.c_str());
    link->String("Subject", name.c_str());
    link->String("Address", address);
    _InsertLink(link, list);
    _CloseLink(link);
  }
  _CloseLinkList(list);
}

}  // namespace

bool FileFound(const std::string& path) {
  return platform::GetFileAttributes(path.c_str()) != platform::kInvalidFileAttributes;
}

void MoveMatchingFiles(const char* pattern, const std::string& from_folder,
                       const std::string& to_folder) {
  platform::FileSearch search;
  platform::FindData found;
  if (!search.First((from_folder + pattern).c_str(), &found)) return;
  platform::CreateDirectory(to_folder.c_str());
  do {
    platform::MoveFile((from_folder + found.file_name).c_str(), (to_folder + found.file_name).c_str());
  } while (search.Next(&found));
}

void ApplyFirstRunDefaults(TSetup& setup, const std::string& prefix) {
  const std::string program_folder = platform::ProgramFolder();
  DefaultFolderSetting(setup, "Data directory", profile::DefaultDataFolder(program_folder, prefix));
  DefaultFolderSetting(setup, "Local directory", profile::DefaultSiteFolder(program_folder, prefix));
  const std::string templates = profile::DefaultTemplateFolder(program_folder);
  if (DefaultFolderSetting(setup, "HTML Template Directory", templates)) {
    for (const char* pattern : {"*.htm", "*.gif", "*.jpg"}) {
      MoveMatchingFiles(pattern, program_folder, templates + "/");
    }
  }

  // Read after the folder defaults, so it ends in a separator now.
  const std::string data = setup.String("Data Directory");
  DefaultForum(setup, program_folder, data);
  DefaultResourceList(program_folder, data);

  if (setup.Number("Agent Run Time Interval") == 0) {
    setup.Number("Agent Run Time Interval", kDefaultRunInterval);
  }
}
