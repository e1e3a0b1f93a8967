// Page generation of a 10,000-message site (10 forums of 1,000 messages) by
// the "HTML" task and by Hugo (Debian's hugo) from the same content, with
// equivalent minimal layouts: a forum list, a page per forum listing its
// messages and a page per message with its text, its neighbours and a way
// back. Each generator runs as a process of its own on one core (Hugo also
// with GOMAXPROCS=1), and the benchmark prints the wall time, CPU time and
// peak memory of each, the ratios, and our rerun of the unchanged site
// (which finds nothing changed) and a forced rerun (every page expanded
// again, none written).
//   bin/bench_html_site            runs everything
//   bin/bench_html_site generate P runs the task once over program folder P
#include <brontel/setup.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/html_site/hugo_site.h"
#include "engine/tasks/html_task.h"
#include "platform/program_folder.h"
#include "tests/engine_html_task/community_content.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kForums = 10;
constexpr int kMessagesPerForum = 1000;

constexpr char kForumListTemplate[] = R"(<!DOCTYPE html>
<html><head><meta charset="windows-1252"><title>Forums</title></head><body>
<h1>Forums</h1>
<ul><li><a href="$*.FORUM_FILENAME$">$*.FORUM_NAME$</a> ($*.FORUM_SIZE$ messages)</li>
</ul>
</body></html>
)";
constexpr char kForumTemplate[] = R"(<!DOCTYPE html>
<html><head><meta charset="windows-1252"><title>$FORUM_NAME$</title></head><body>
<p><a href="$BACK$">All forums</a></p>
<h1>$FORUM_NAME$</h1>
<ul><li><a href="$*.MESSAGE_FILENAME$">$*.MESSAGE_SUBJECT$</a> $*.MESSAGE_FROM$ $*.MESSAGE_DATE(Short)$ $*.MESSAGE_TIME$</li>
</ul>
</body></html>
)";
constexpr char kMessageTemplate[] = R"(<!DOCTYPE html>
<html><head><meta charset="windows-1252"><title>$MESSAGE_SUBJECT$</title></head><body>
<p><a href="$BACK$">Back to the forum</a></p>
<h1>$MESSAGE_SUBJECT$</h1>
<p>$MESSAGE_FROM$ $MESSAGE_DATE(Short)$ $MESSAGE_TIME$</p>
<div>$MESSAGE_CONTENT$</div>
<p><a href="$MESSAGE_NEXT$">Previous</a> <a href="$MESSAGE_PREV$">Next</a></p>
</body></html>
)";

struct Usage {
  double wall = -1;
  double cpu = 0;     // user and system together
  double system = 0;  // of which in the kernel
  double peak_mib = 0;
};

// Runs the command as a child on `cpu` alone and measures it.
Usage Measure(std::vector<std::string> command, int cpu, const std::vector<std::string>& environment = {}) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> arguments;
    for (std::string& argument : command) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {};
  }
  Usage measured;
  measured.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measured.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  measured.system = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  measured.peak_mib = usage.ru_maxrss / 1024.0;
  return measured;
}

void Print(const char* what, const Usage& usage) {
  if (usage.wall < 0) {
    std::printf("%-34s failed\n", what);
    return;
  }
  std::printf("%-34s %8.3f s wall %8.3f s CPU (%.3f s system) %8.1f MiB peak\n", what, usage.wall, usage.cpu,
              usage.system, usage.peak_mib);
}

int Generate(const char* program_folder) {
  setenv(platform::kProgramFolderVariable, program_folder, 1);
  TSetup setup("setup.ini");
  TPersistentState state("state.ini");
  THTMLTask task(&setup, &state);
  return task.Run() == 1 ? 0 : 1;
}

size_t CountFiles(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) count += entry.is_regular_file();
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "generate") == 0) return Generate(argv[2]);

  qvtest::TempDir scratch;
  const std::string program = scratch.File("program/");
  const std::string data = scratch.File("data/");
  const std::string templates = scratch.File("templates/");
  const std::string site = scratch.File("site/");
  const std::string hugo = scratch.File("hugo");
  for (const std::string& folder : {program, data, templates, site}) std::filesystem::create_directories(folder);
  setenv(platform::kProgramFolderVariable, program.c_str(), 1);
  {
    TSetup setup("setup.ini");
    if (!qvtest::MakeCommunity(data, setup, {.forums = kForums, .messages_per_forum = kMessagesPerForum, .links = 0})) {
      std::fprintf(stderr, "cannot make the content\n");
      return 1;
    }
    for (const auto& [setting, page] : qvtest::kRootPages) setup.String(setting, "");
    setup.String("HTML File - Forum list", "index.htm");
    setup.String("Data Directory", data.c_str());
    setup.String("HTML Template Directory", templates.c_str());
    setup.String("Local Directory", site.c_str());
  }
  std::ofstream(templates + "Forum list.htm") << kForumListTemplate;
  std::ofstream(templates + "Forum.htm") << kForumTemplate;
  std::ofstream(templates + "Message.htm") << kMessageTemplate;
  if (!WriteHugoProject(hugo, data, kForums)) {
    std::fprintf(stderr, "cannot write the Hugo project\n");
    return 1;
  }

  const int cpu = sched_getcpu();
  const std::string self = std::filesystem::canonical("/proc/self/exe");
  std::printf("%d forums x %d messages, one core (cpu %d)\n", kForums, kMessagesPerForum, cpu);
  const Usage ours = Measure({self, "generate", program}, cpu);
  const size_t our_files = CountFiles(site);
  const Usage rerun = Measure({self, "generate", program}, cpu);
  {
    TPersistentState state("state.ini");
    state.Time("Last Site Update Time", TTime());
  }
  const Usage forced = Measure({self, "generate", program}, cpu);
  const Usage theirs = Measure({"hugo", "--quiet", "--source", hugo, "--destination", hugo + "/public"}, cpu,
                               {"GOMAXPROCS=1"});
  const size_t hugo_files = std::filesystem::exists(hugo + "/public") ? CountFiles(hugo + "/public") : 0;

  Print("brontel HTML task, full build", ours);
  Print("hugo, full build", theirs);
  Print("brontel, unchanged rerun", rerun);
  Print("brontel, forced rerun (no writes)", forced);
  std::printf("files written: brontel %zu, hugo %zu\n", our_files, hugo_files);
  if (ours.wall > 0 && theirs.wall > 0) {
    std::printf("wall time brontel/hugo %.3f (goal at most 0.5)\n", ours.wall / theirs.wall);
    std::printf("CPU time brontel/hugo %.3f\n", ours.cpu / theirs.cpu);
    std::printf("peak memory brontel %.1f MiB (goal under 50), hugo %.1f MiB\n", ours.peak_mib, theirs.peak_mib);
    std::printf("unchanged rerun / full build %.4f (goal under 0.05)\n", rerun.wall / ours.wall);
  }
  return 0;
}
