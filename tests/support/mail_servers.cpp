/*
 * Runs a Python launcher script as a child process, waits until its loopback port accepts a
 * connection, and then lets tests inspect the server through its files. Each Start turns its
 * options into script arguments and passes them to MailServer::Launch, which sets the folder, port
 * and process id the other methods rely on. Delivery, mailboxes, recorded commands, messages and
 * dumps are plain file operations below the folder's "server" subfolder, with no POP3 or SMTP
 * traffic. The destructor stops the process and deletes that folder, so results must be read while
 * the object lives.
 */
#include "tests/support/mail_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace qvtest {

namespace {

namespace fs = std::filesystem;

// Counts for each attempt, because Launch sets a new deadline inside its loop.
constexpr auto kStartWait = std::chrono::seconds(10);
// Used once after SIGTERM and again after SIGKILL, so StopProcess can take twice this long.
constexpr auto kStopWait = std::chrono::seconds(5);
constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr int kLaunchAttempts = 3;

// A file that cannot be opened gives an empty string, so callers cannot tell it from an empty
// file.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

// A final line end adds no empty entry: "a\nb\n" gives two lines. A CR before the LF stays in the
// line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A port nothing listens on at the moment, chosen by the system.
uint16_t FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  uint16_t port = 0;
  // The address still has port 0 here, which makes bind pick a free port; getsockname then reads
  // back which one. If either call fails the result stays 0.
  if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  // Closing frees the port for the server, but another process can take it first, which is why
  // Launch makes several attempts.
  if (probe >= 0) close(probe);
  return port;
}

// True when something accepts connections on 127.0.0.1:port. The probe
// connects and closes at once; the servers take it as a client that left
// without a word.
bool Listening(uint16_t port) {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool accepted = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return accepted;
}

pid_t Spawn(const std::vector<std::string>& arguments, const std::string& output_path) {
  std::vector<char*> argv;
  // The pointers borrow from the caller's strings, which outlive the posix_spawn call.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Appending keeps the output of earlier attempts, so Launch's error text shows them all.
  posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Must follow the open of descriptor 1, since it copies that one to standard error.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so the first argument has to be a path to the program.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Reaps the process when it has ended, waiting at most `wait`.
bool Reaped(pid_t pid, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int status;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    // A negative result, such as for a child already reaped, also counts as ended; otherwise the
    // loop would wait out its full time for nothing.
    if (done == pid || done < 0) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

void StopProcess(pid_t pid) {
  kill(pid, SIGTERM);
  if (!Reaped(pid, kStopWait)) {
    kill(pid, SIGKILL);
    Reaped(pid, kStopWait);
  }
}

// The regular files of a folder, sorted by name.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ignored;
  // With the error code a missing folder gives an empty list instead of an exception.
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::string MailServersScript() { return QV_SOURCE_DIR "/tests/support/mail_servers.py"; }

// The process is stopped first so that it no longer writes into the folder being removed. The
// folder name is empty when Launch never made one.
MailServer::~MailServer() {
  Stop();
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

// May be called repeatedly: Launch uses it between attempts and the destructor once more. The
// check matters because kill with -1 would signal every process the user may signal.
void MailServer::Stop() {
  if (pid_ > 0) StopProcess(pid_);
  pid_ = -1;
}

std::string MailServer::Output() const { return ReadWhole(folder_ + "/output.txt"); }

bool MailServer::Launch(const std::string& kind, const std::vector<std::string>& arguments, uint16_t port,
                        std::string* error) {
  return Launch(MailServersScript(), kind, arguments, port, error);
}

bool MailServer::Launch(const std::string& script, const std::string& kind, const std::vector<std::string>& arguments,
                        uint16_t port, std::string* error) {
  std::string pattern = (fs::temp_directory_path() / "qvmail-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the pattern ends up holding the real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    *error = "cannot make a temporary folder";
    return false;
  }
  folder_ = pattern;
  // mkdtemp makes the folder with mode 0700, which would shut those users out.
  chmod(folder_.c_str(), 0755);  // the servers' own users reach their folders
  const fs::path server_folder = fs::path(folder_) / "server";
  for (int attempt = 0; attempt < kLaunchAttempts; ++attempt) {
    port_ = port != 0 ? port : FreePort();
    std::error_code ignored;
    // Each attempt starts with an empty server folder, free of what a failed one left. output.txt
    // lies beside it and survives.
    fs::remove_all(server_folder, ignored);
    fs::create_directory(server_folder, ignored);
    // For kind "dovecot" and port 40001 the command becomes: python3 SCRIPT dovecot FOLDER/server
    // --port 40001, followed by the caller's arguments.
    std::vector<std::string> command = {"/usr/bin/python3", script};
    if (!kind.empty()) command.push_back(kind);
    command.insert(command.end(), {server_folder.string(), "--port", std::to_string(port_)});
    command.insert(command.end(), arguments.begin(), arguments.end());
    pid_ = Spawn(command, folder_ + "/output.txt");
    if (pid_ < 0) {
      *error = "cannot start " + command[1];
      return false;
    }
    const auto until = std::chrono::steady_clock::now() + kStartWait;
    while (std::chrono::steady_clock::now() < until) {
      if (Listening(port_)) return true;
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {  // ended: the port may have been taken
        // waitpid has reaped the child, so its number may be reused; clearing it keeps Stop from
        // signalling a stranger.
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(kPoll);
    }
    // Ends a child that is still running but never listened; does nothing when the child has
    // already ended.
    Stop();
    if (port != 0) break;  // a fixed port is not ours to change
  }
  *error = (kind.empty() ? script : kind) + " did not come up on 127.0.0.1:" + std::to_string(port_) + ":\n" + Output();
  return false;
}

// --- Dovecot ---------------------------------------------------------------------

std::unique_ptr<DovecotPop3> DovecotPop3::Start(const DovecotOptions& options, std::string* error) {
  std::unique_ptr<DovecotPop3> server(new DovecotPop3(options));
  std::vector<std::string> arguments = {"--user", options.user, "--password", options.password};
  if (options.last) arguments.push_back("--last");
  // On failure the unique_ptr destroys the server and its folder; the output was already copied
  // into the error text.
  if (!server->Launch("dovecot", arguments, options.port, error)) return nullptr;
  return server;
}

std::string DovecotPop3::MailFolder() const { return Folder() + "/server/home/Maildir"; }

// The message is written in tmp/ and renamed into new/, so Dovecot never sees a half-written file
// there. An empty result means failure, and the number is used up all the same.
std::string DovecotPop3::Deliver(const std::string& bytes) {
  char name[32];
  // The first message is "00000001.qvtest"; the zero padding makes name order equal delivery
  // order.
  std::snprintf(name, sizeof name, "%08u.qvtest", ++delivered_);
  const std::string staged = MailFolder() + "/tmp/" + name;
  const std::string delivered = MailFolder() + "/new/" + name;
  struct stat owner;
  // The file takes the Maildir's owner and group before the rename makes it visible as new mail.
  if (!WriteWhole(staged, bytes) || stat(MailFolder().c_str(), &owner) != 0 ||
      chown(staged.c_str(), owner.st_uid, owner.st_gid) != 0 || rename(staged.c_str(), delivered.c_str()) != 0) {
    return std::string();
  }
  return name;
}

std::vector<std::string> DovecotPop3::Mailbox() const {
  // Dovecot moves a message it has seen from new/ to cur/, adding flags
  // after a ":" to its name; the part before stays, and orders them.
  std::vector<fs::path> files = FilesIn(MailFolder() + "/new");
  for (fs::path& file : FilesIn(MailFolder() + "/cur")) files.push_back(std::move(file));
  const auto base = [](const fs::path& file) {
    const std::string name = file.filename().string();
    return name.substr(0, name.find(':'));
  };
  // "00000002.qvtest:2,S" from cur/ compares as "00000002.qvtest" and so lands between messages 1
  // and 3 still in new/.
  std::sort(files.begin(), files.end(), [&](const fs::path& a, const fs::path& b) { return base(a) < base(b); });
  std::vector<std::string> messages;
  for (const fs::path& file : files) messages.push_back(ReadWhole(file.string()));
  return messages;
}

std::string DovecotPop3::Log() const { return ReadWhole(Folder() + "/server/dovecot.log"); }

// --- aiosmtpd recorder -------------------------------------------------------------

std::unique_ptr<SmtpRecorder> SmtpRecorder::Start(const SmtpRecorderOptions& options, std::string* error) {
  std::unique_ptr<SmtpRecorder> server(new SmtpRecorder());
  std::vector<std::string> arguments;
  for (const SmtpRecorderOptions::Refusal& refusal : options.refusals) {
    std::string rule = refusal.command;
    if (!refusal.argument_holds.empty()) rule += ":" + refusal.argument_holds;
    // Command "RCPT", text "bob", 2 times and reply "550 No" give the rule "RCPT:bob*2=550 No". A
    // negative count adds no "*" part.
    if (refusal.times >= 0) rule += "*" + std::to_string(refusal.times);
    arguments.insert(arguments.end(), {"--fail", rule + "=" + refusal.reply});
  }
  for (const std::string& command : options.hangups) arguments.insert(arguments.end(), {"--hangup", command});
  if (!server->Launch("smtp-recorder", arguments, options.port, error)) return nullptr;
  return server;
}

std::vector<std::string> SmtpRecorder::Commands() const {
  return Lines(ReadWhole(Folder() + "/server/commands.log"));
}

std::vector<SmtpRecorder::Message> SmtpRecorder::Messages() const {
  std::vector<Message> messages;
  for (int index = 1;; ++index) {
    const std::string base = Folder() + "/server/" + std::to_string(index);
    // Messages are numbered from 1 without gaps, so the first missing envelope ends the list.
    if (!fs::exists(base + ".envelope")) break;
    Message message;
    for (const std::string& line : Lines(ReadWhole(base + ".envelope"))) {
      // Both prefixes are five characters long with their space, so substr(5) leaves just the
      // address.
      if (line.rfind("MAIL ", 0) == 0) message.from = line.substr(5);
      if (line.rfind("RCPT ", 0) == 0) message.to.push_back(line.substr(5));
    }
    message.data = ReadWhole(base + ".data");
    messages.push_back(std::move(message));
  }
  return messages;
}

// --- smtp-sink -----------------------------------------------------------------------

std::unique_ptr<SmtpSink> SmtpSink::Start(const std::vector<std::string>& options, std::string* error,
                                          uint16_t port) {
  std::unique_ptr<SmtpSink> server(new SmtpSink());
  if (!server->Launch("smtp-sink", options, port, error)) return nullptr;
  return server;
}

// Each regular file directly in the server folder counts as one dump, in file name order.
std::vector<std::string> SmtpSink::Dumps() const {
  std::vector<std::string> dumps;
  for (const fs::path& file : FilesIn(Folder() + "/server")) dumps.push_back(ReadWhole(file.string()));
  return dumps;
}

// --- Messages ------------------------------------------------------------------------

std::string PythonMessage(const std::string& name) {
  // The name becomes both a single-quoted shell word and a file name, so it must suit both.
  std::string pattern = (fs::temp_directory_path() / "qvmessage-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return std::string();
  const std::string command =
      "/usr/bin/python3 '" + MailServersScript() + "' messages '" + pattern + "' '" + name + "'";
  std::string message;
  // The file is read only when the script exited with status 0, and before the folder is removed.
  if (std::system(command.c_str()) == 0) message = ReadWhole(pattern + "/" + name + ".eml");
  std::error_code ignored;
  fs::remove_all(pattern, ignored);
  return message;
}

}  // namespace qvtest
