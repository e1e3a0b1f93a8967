#include "tests/support/ftp_servers.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace qvtest {

namespace {

constexpr auto kStartWait = std::chrono::seconds(30);
constexpr auto kStopWait = std::chrono::seconds(2);
constexpr auto kCommandWait = std::chrono::seconds(5);
constexpr auto kPoll = std::chrono::milliseconds(20);

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::vector<std::string> LauncherArguments(FtpServer::Kind kind, const FtpServerOptions& options,
                                           const std::string& folder) {
  std::vector<std::string> args = {"/usr/bin/python3", QV_SOURCE_DIR "/tests/support/ftp_servers.py",
                                   kind == FtpServer::kVsftpd ? "vsftpd" : "pyftpdlib",
                                   "--root", folder + "/root", "--work", folder + "/work",
                                   "--ready", folder + "/ready", "--port", std::to_string(options.port)};
  if (kind == FtpServer::kVsftpd) return args;
  args.insert(args.end(), {"--log", folder + "/commands.log"});
  if (!options.user.empty()) args.insert(args.end(), {"--user", options.user, "--password", options.password});
  for (const auto& refusal : options.refusals) {
    args.insert(args.end(), {"--refuse", refusal.command + "=" + std::to_string(refusal.code) +
                                             (refusal.times >= 0 ? ":" + std::to_string(refusal.times) : "")});
  }
  for (const auto& after : options.after_data) {
    args.insert(args.end(), {"--after-data", after.command + "=" + std::to_string(after.code)});
  }
  if (options.multiline) args.emplace_back("--multiline");
  if (!options.pasv_address.empty()) args.insert(args.end(), {"--pasv-address", options.pasv_address});
  return args;
}

// Starts the launcher with its output in output_path; -1 when fork failed.
pid_t Launch(const std::vector<std::string>& args, const std::string& output_path) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (output >= 0) {
    dup2(output, 1);
    dup2(output, 2);
  }
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// True when the child ended within the wait (it is then reaped).
bool WaitForExit(pid_t pid, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

// The quoted command of a vsftpd log line:
// ... FTP command: Client "127.0.0.1", "STOR index.htm"
bool VsftpdCommand(const std::string& line, std::string* command) {
  const std::size_t marker = line.find("FTP command: Client \"");
  if (marker == std::string::npos) return false;
  const std::size_t open = line.find(", \"", marker);
  if (open == std::string::npos || line.back() != '"') return false;
  *command = line.substr(open + 3, line.size() - open - 4);
  return true;
}

}  // namespace

std::unique_ptr<FtpServer> FtpServer::Start(Kind kind, const FtpServerOptions& options, std::string* error) {
  std::unique_ptr<FtpServer> server(new FtpServer());
  std::string pattern = (std::filesystem::temp_directory_path() / "qvftp-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    *error = "cannot make a temporary folder";
    return nullptr;
  }
  server->kind_ = kind;
  server->folder_ = pattern;
  server->root_ = pattern + "/root";
  std::filesystem::create_directories(server->root_);
  std::filesystem::create_directories(pattern + "/work");
  if (kind == kVsftpd) {
    server->writable_remote_ = "/upload";
    server->writable_local_ = server->root_ + "/upload";
  } else {
    server->writable_remote_ = "/";
    server->writable_local_ = server->root_;
    server->user_ = options.user;
    server->password_ = options.password;
  }
  const std::string output = pattern + "/output.log";
  server->pid_ = Launch(LauncherArguments(kind, options, pattern), output);
  if (server->pid_ < 0) {
    *error = "cannot fork";
    return nullptr;
  }
  const auto until = std::chrono::steady_clock::now() + kStartWait;
  while (!std::filesystem::exists(pattern + "/ready")) {
    const bool ended = waitpid(server->pid_, nullptr, WNOHANG) == server->pid_;
    if (ended) server->pid_ = -1;  // reaped: the number may soon be another process's
    if (ended || std::chrono::steady_clock::now() > until) {
      *error = "the FTP server did not start: " + ReadWhole(output);
      return nullptr;  // the destructor stops what may still run
    }
    std::this_thread::sleep_for(kPoll);
  }
  server->port_ = static_cast<uint16_t>(std::stoi(ReadWhole(pattern + "/ready")));
  return server;
}

FtpServer::~FtpServer() {
  if (pid_ > 0 && kill(pid_, SIGTERM) == 0 && !WaitForExit(pid_, kStopWait)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> FtpServer::Commands() const {
  std::vector<std::string> commands;
  std::istringstream lines(ReadWhole(kind_ == kVsftpd ? folder_ + "/work/vsftpd.log" : folder_ + "/commands.log"));
  std::string line;
  while (std::getline(lines, line)) {
    std::string command;
    if (kind_ == kPyftpdlib) {
      commands.push_back(line);
    } else if (VsftpdCommand(line, &command)) {
      commands.push_back(command);
    }
  }
  return commands;
}

std::vector<std::string> FtpServer::WaitForCommands(std::size_t count) const {
  const auto until = std::chrono::steady_clock::now() + kCommandWait;
  std::vector<std::string> commands = Commands();
  while (commands.size() < count && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(kPoll);
    commands = Commands();
  }
  return commands;
}

bool FtpServer::WaitForCommand(const std::string& prefix) const {
  const auto until = std::chrono::steady_clock::now() + kCommandWait;
  for (;;) {
    for (const std::string& command : Commands()) {
      if (command.rfind(prefix, 0) == 0) return true;
    }
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace qvtest
