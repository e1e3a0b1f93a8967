// Delivery of an unchanged site of 10,000 files (100 folders of 100) to one
// pyftpdlib server on port 21: by the delivery task, which compares with its
// remote file table, and by lftp's "mirror -R --only-newer", which lists the
// server. Each starts from a delivered site; the times, uploads and commands
// of these second deliveries are printed with the ratio of the times. lftp's
// first copy is made by copying the site into the server's folder, which
// leaves the remote files newer. Run inside a network namespace:
// tests/support/in-netns.sh bin/bench_file_delivery.
#include <brontel/setup.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/store/files/file_checksum.h"
#include "engine/tasks/file_task.h"
#include "platform/program_folder.h"
#include "tests/support/ftp_servers.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

struct Delivery {
  double seconds = -1;
  std::size_t commands = 0;
  std::size_t uploads = 0;
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void MakeSite(const std::string& site) {
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = site + "/folder" + std::to_string(f);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kFilesPerFolder; ++i) {
      std::ofstream(folder + "/page" + std::to_string(i) + ".html") << "<p>page " << f << "." << i << "</p>\n";
    }
  }
}

// Runs the delivery and counts what the server received meanwhile.
template <typename Run>
Delivery Measure(const qvtest::FtpServer& server, Run run) {
  const std::size_t before = server.Commands().size();
  const auto start = std::chrono::steady_clock::now();
  Delivery delivery;
  if (!run()) return delivery;
  delivery.seconds = Seconds(start);
  const auto commands = server.WaitForCommands(before + 1);
  delivery.commands = commands.size() - before;
  for (std::size_t i = before; i < commands.size(); ++i) delivery.uploads += commands[i].rfind("STOR", 0) == 0;
  return delivery;
}

// The table as a delivery of the whole site to /ours/ leaves it.
void RecordSite(const std::string& table_path, const std::string& site) {
  TRemoteFAT table(table_path.c_str());
  table.RemoteDirectoryRecord("/ours/");
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = "folder" + std::to_string(f);
    TRemoteDirectory* directory = table.RemoteDirectoryRecord(("/ours/" + folder + "/").c_str());
    for (int i = 0; i < kFilesPerFolder; ++i) {
      const std::string name = "page" + std::to_string(i) + ".html";
      const std::string path = site + "/" + folder + "/" + name;
      directory->Add(std::make_unique<TRemoteFileRecord>(
          name.c_str(), true, static_cast<uint32_t>(std::filesystem::file_size(path)), FileChecksum(path.c_str())));
    }
  }
}

bool DeliverWithTask(TSetup& setup, TPersistentState& state) {
  state.Time("Last Site Update Time", TTime(2099, 1, 1, 0, 0, 0));
  TFileTask task(&setup, &state);
  return task.Run() == 1;
}

bool DeliverWithLftp(const qvtest::FtpServer& server, const std::string& site) {
  const std::string command = "lftp -u '" + std::string(server.user()) + "," + server.password() +
                              "' -e 'set ftp:ssl-allow no; set ftp:passive-mode on; set net:max-retries 1; "
                              "mirror -R --only-newer --no-perms \"" + site + "\" /lftp; quit' 127.0.0.1 >/dev/null";
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main() {
  qvtest::FtpServerOptions options;
  options.port = 21;
  std::string error;
  auto server = qvtest::FtpServer::Start(qvtest::FtpServer::kPyftpdlib, options, &error);
  if (!server) {
    std::fprintf(stderr, "%s\n(run it as tests/support/in-netns.sh %s)\n", error.c_str(), "bench_file_delivery");
    return 1;
  }
  qvtest::TempDir program;
  setenv(platform::kProgramFolderVariable, program.path().c_str(), 1);
  const std::string site = program.File("site");
  MakeSite(site);
  TSetup setup("setup.ini");
  TPersistentState state("state.ini");
  setup.String("FTP Server", "127.0.0.1");
  setup.String("FTP Account", server->user());
  setup.String("FTP Password", server->password());
  setup.String("Local Directory", (site + "/").c_str());
  setup.String("Remote Directory", "/ours/");
  setup.Number("Passive FTP Data Mode", 1);
  setup.String("Program Directory", (program.path() + "/").c_str());

  for (const char* copy : {"/ours", "/lftp"}) {
    std::filesystem::copy(site, server->Root() + copy, std::filesystem::copy_options::recursive);
  }
  RecordSite(program.File("127.0.0.1.fat"), site);
  const Delivery ours = Measure(*server, [&] { return DeliverWithTask(setup, state); });
  const Delivery lftp = Measure(*server, [&] { return DeliverWithLftp(*server, site); });
  if (ours.seconds < 0 || lftp.seconds < 0) {
    std::fprintf(stderr, "a delivery failed\n");
    return 1;
  }
  std::printf("unchanged site of %d files: task %.3f s, %zu commands, %zu uploads; lftp mirror -R --only-newer %.3f s, "
              "%zu commands, %zu uploads; task time over lftp time %.3f\n",
              kFolders * kFilesPerFolder, ours.seconds, ours.commands, ours.uploads, lftp.seconds, lftp.commands, lftp.uploads,
              ours.seconds / lftp.seconds);
  return 0;
}
