// Messages imported the way the mail retrieval task imports them: delivered
// to Dovecot, read back over POP3 by the engine's client and imported into
// temporary items, with a site folder and settings of the test's own. One
// Dovecot serves every test of a suite; each session deletes what it read.
#pragma once

#include <brontel/mail.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/mime_pop3.h"
#include "engine/tasks/message_import.h"
#include "tests/engine_entry/engine_test_support.h"
#include "tests/support/mail_servers.h"

namespace importtest {

inline constexpr int32_t kDeleteOnRelease = 0x4000000;
inline constexpr char kOwnAddress[] = "community@example.org";

// One imported message: the temporary item (open) and the import's result.
struct Imported {
  std::unique_ptr<TMail> item;
  int32_t result = 0;
};

class ImportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override;

  // Delivers the messages, then imports each in one POP3 session, in order;
  // after_each, when given, sees each message's index and result at once.
  using AfterEach = std::function<void(size_t index, Imported& imported)>;
  std::vector<Imported> ImportAll(const std::vector<std::string>& messages, bool attachments_allowed = true,
                                  const AfterEach& after_each = nullptr);
  Imported Import(const std::string& message, bool attachments_allowed = true) {
    return std::move(ImportAll({message}, attachments_allowed).front());
  }

  // The site folder, ending in "/": two folders below a folder of the
  // test's own, so that a name that climbs out of it would land there.
  std::string Site() const { return root_.path() + "/a/b/site/"; }
  // The files of the site folder: name -> bytes.
  std::map<std::string, std::string> SiteFiles() const;
  // Every file and link below the test's folder that is not in the site
  // folder (paths relative to the test's folder).
  std::vector<std::string> FilesOutsideSite() const;

  static std::string Body(TMail& item);
  // The item's "ATTACHMENT" records in order: saved name -> content type.
  static std::vector<std::pair<std::string, std::string>> Attachments(TMail& item);

  qvtest::EngineFolder engine_;
  qvtest::TempDir root_;
  // What the import saw of its task.
  bool running_ = true;
  std::vector<int32_t> checkpoints_;

  static std::unique_ptr<qvtest::DovecotPop3> server_;
};

// A message with the given header lines (each without its line end) and body,
// CR LF line ends.
std::string Message(const std::vector<std::string>& headers, const std::string& body);

// A multipart/mixed message of the given parts (each its header lines, an
// empty line and its body), boundary "b-o-u-n-d".
std::string Multipart(const std::vector<std::string>& headers, const std::vector<std::string>& parts,
                      const std::string& type = "multipart/mixed");

}  // namespace importtest
