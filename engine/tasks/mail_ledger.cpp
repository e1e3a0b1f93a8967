/*
 * Keeps message ids as keys of an INI file and goes back to the file for each question, holding no
 * copy in memory. Has and Record work on a single key; Prune and Forget fetch this mailbox's keys
 * through Keys, choose among them and hand the choice to Remove. Without a path, lookups find
 * nothing and nothing is written.
 */
#include "engine/tasks/mail_ledger.h"

#include <brontel/setup.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/store/settings/setup_file.h"
#include "platform/ini_file.h"
#include "platform/text_case.h"

namespace {

constexpr char kKeyPrefix[] = "POP3 Stored UIDL ";
// Room for the key list of a state file (ledger keys are below 170
// characters; a state file holds a few dozen other keys).
constexpr uint32_t kKeyListRoom = 1u << 20;

// Two digits per byte, high half first: "aZ" becomes "615A".
std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// FNV-1a over the mailbox's name, as eight hex digits.
std::string MailboxDigits(const char* server, const char* account) {
  uint32_t hash = 2166136261u;
  const std::string name = std::string(account) + "@" + server;
  // The product wraps at 32 bits, as the hash requires. The result is part of stored keys, so a
  // change to the hash or the name's form would cut off existing entries.
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(hash));
  return digits;
}

}  // namespace

TMailLedger::TMailLedger(TPersistentState* state, const char* server, const char* account)
    : path_(state != nullptr ? state->FilePath() : ""),
      prefix_(std::string(kKeyPrefix) + MailboxDigits(server, account) + " ") {}

std::string TMailLedger::KeyOf(const std::string& id) const { return prefix_ + Hex(id); }

bool TMailLedger::Has(const std::string& id) const {
  if (path_.empty() || id.empty()) return false;
  // Room for the stored "1"; a missing key reads as the empty default, whose length 0 means not
  // recorded.
  char value[8];
  return platform::ReadIniString(kSetupSection, KeyOf(id).c_str(), "", value, sizeof value, path_.c_str()) > 0;
}

bool TMailLedger::Record(const std::string& id) {
  return !path_.empty() && !id.empty() && platform::WriteIniString(kSetupSection, KeyOf(id).c_str(), "1", path_.c_str());
}

std::vector<std::string> TMailLedger::Keys() const {
  std::vector<std::string> keys;
  if (path_.empty()) return keys;
  std::vector<char> list(kKeyListRoom);
  platform::ReadIniKeys(kSetupSection, list.data(), kKeyListRoom, path_.c_str());
  // The names follow one another, each ended by a zero byte, and an empty name closes the list.
  for (const char* key = list.data(); *key != '\0'; key += std::strlen(key) + 1) {
    if (platform::CompareNoCaseN(key, prefix_.c_str(), prefix_.size()) == 0) keys.emplace_back(key);
  }
  return keys;
}

void TMailLedger::Remove(const std::vector<std::string>& keys) {
  std::vector<platform::IniChange> changes;
  for (const std::string& key : keys) changes.push_back({kSetupSection, key, std::nullopt});
  // One call carries all removals. The path needs no check here, because the keys come from Keys,
  // which returns none without a path.
  if (!changes.empty()) platform::WriteIniStrings(changes, path_.c_str());
}

// An empty list drops every entry of the mailbox. A message missing from a partial listing would
// lose its entry and could be imported again.
void TMailLedger::Prune(const std::vector<std::string>& ids) {
  std::vector<std::string> listed;
  for (const std::string& id : ids) listed.push_back(KeyOf(id));
  std::vector<std::string> gone;
  for (const std::string& key : Keys()) {
    const bool still_listed = std::any_of(listed.begin(), listed.end(),
                                          [&](const std::string& other) { return platform::EqualsNoCase(key.c_str(), other.c_str()); });
    if (!still_listed) gone.push_back(key);
  }
  Remove(gone);
}

void TMailLedger::Forget(const std::vector<std::string>& ids) {
  std::vector<std::string> recorded;
  for (const std::string& key : Keys()) {
    // Starting from the keys in the file leaves out deleted messages that were never recorded, so
    // they cause no write.
    const bool forgotten = std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
      return !id.empty() && platform::EqualsNoCase(key.c_str(), KeyOf(id).c_str());
    });
    if (forgotten) recorded.push_back(key);
  }
  Remove(recorded);
}
