/*
 * Runs messages through a real POP3 server and hands the tests what the import made of them. One
 * server is started for the suite, while SetUp prepares the site folder and the engine settings
 * before each test. ImportAll delivers, imports and deletes the messages in one session; the other
 * helpers build mails or read back bodies, attachment lists and files. Because the mailbox is
 * shared, a test that delivers messages itself must also remove them.
 */
#include "tests/engine_message_import/import_fixture.h"

#include <algorithm>
#include <filesystem>

namespace importtest {

std::unique_ptr<qvtest::DovecotPop3> ImportTest::server_;

void ImportTest::SetUpTestSuite() {
  std::string error;
  server_ = qvtest::DovecotPop3::Start({}, &error);
  ASSERT_NE(server_, nullptr) << error;
}

void ImportTest::SetUp() {
  // A fatal failure here keeps the test body from running with a null server.
  ASSERT_NE(server_, nullptr);
  std::filesystem::create_directories(Site());
  engine_.setup()->String("Local Directory", Site().c_str());
  engine_.setup()->String("E-Mail Address", kOwnAddress);
}

std::vector<Imported> ImportTest::ImportAll(const std::vector<std::string>& messages, bool attachments_allowed,
                                            const AfterEach& after_each) {
  std::vector<Imported> imported(messages.size());
  // Delivery comes before the login because a POP3 session works on the mailbox as it was when the
  // session opened.
  for (const std::string& message : messages) server_->Deliver(message);
  TMIMEEnabledPOP3 pop3;
  const TSecurityInfo security(server_->user(), server_->password());
  EXPECT_EQ(pop3.Connect("127.0.0.1", &security, server_->port()), 1);
  // The callbacks read running_ and fill checkpoints_ at the time of the call, so a test can
  // change the flag before importing and look at the steps afterwards.
  const TMessageImportHost host{engine_.setup(), &pop3, [this] { return running_; },
                                [this](int32_t step) { checkpoints_.push_back(step); }};
  size_t index = 0;
  // Results are matched to messages by position, which relies on the server giving them in the
  // order of delivery. The bound on index protects the vector if the mailbox holds more than was
  // sent.
  for (int32_t found = pop3.GetFirst(); found && index < messages.size(); found = pop3.GetNext(), ++index) {
    imported[index].item = std::make_unique<TMail>();
    EXPECT_EQ(imported[index].item->OpenTemporary(kDeleteOnRelease), 1);
    TMessageImport import(host);
    imported[index].result = import.ImportMessage(imported[index].item.get(), attachments_allowed);
    // Called before the next import starts, so a caller can tell which files this message added.
    if (after_each) after_each(index, imported[index]);
    // Also done after a failed or stopped import, so that nothing is left over for the next test.
    EXPECT_EQ(pop3.DeleteCurrent(), 1);
  }
  EXPECT_EQ(index, messages.size()) << "messages the server gave";
  EXPECT_EQ(pop3.Disconnect(), 1);
  return imported;
}

std::map<std::string, std::string> ImportTest::SiteFiles() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(Site())) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = qvtest::ReadFile(entry.path().string());
  }
  return files;
}

std::vector<std::string> ImportTest::FilesOutsideSite() const {
  std::vector<std::string> outside;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.path())) {
    const std::string path = std::filesystem::relative(entry.path(), root_.path()).string();
    // rfind at position 0 tests for a prefix. The site lies three folders deep, so a file that
    // climbed out by up to three levels would still land under the root and be reported.
    if (!entry.is_directory() && path.rfind("a/b/site/", 0) != 0) outside.push_back(path);
  }
  return outside;
}

std::string ImportTest::Body(TMail& item) {
  // A negative size would turn into a huge length in the cast, so it is raised to 0 first.
  std::string body(static_cast<size_t>(std::max(item.ContentSize(), 0)), '\0');
  // The import may leave the position anywhere in the content, so reading starts over from the
  // beginning.
  item.Seek(0);
  if (!body.empty()) {
    EXPECT_EQ(item.Read(body.data(), static_cast<int32_t>(body.size())), item.ContentSize());
  }
  return body;
}

std::vector<std::pair<std::string, std::string>> ImportTest::Attachments(TMail& item) {
  std::vector<std::pair<std::string, std::string>> records;
  // A list that cannot be opened gives the same empty result as a list without records.
  if (!item.OpenList("ATTACHMENT", 128)) return records;
  char key[128], value[128];
  while (item.ReadNextListItem(key, sizeof key, value, sizeof value)) records.emplace_back(key, value);
  item.CloseList();
  return records;
}

std::string Message(const std::vector<std::string>& headers, const std::string& body) {
  std::string message;
  for (const std::string& header : headers) message += header + "\r\n";
  return message + "\r\n" + body;
}

// The boundary is fixed, so a part must not contain it, and a multipart built here cannot be
// nested in another one.
std::string Multipart(const std::vector<std::string>& headers, const std::vector<std::string>& parts,
                      const std::string& type) {
  std::vector<std::string> all = headers;
  all.push_back("MIME-Version: 1.0");
  all.push_back("Content-Type: " + type + "; boundary=\"b-o-u-n-d\"");
  std::string body = "This is a multi-part message in MIME format.\r\n";
  for (const std::string& part : parts) body += "--b-o-u-n-d\r\n" + part + "\r\n";
  body += "--b-o-u-n-d--\r\n";
  return Message(all, body);
}

}  // namespace importtest
