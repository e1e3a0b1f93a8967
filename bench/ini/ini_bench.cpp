// Writes 10,000 keys into one section of an INI file in one batch, reads
// every one of them back, and lists them, as the remote file table does for
// a large site; then Python's configparser (Debian's /usr/bin/python3) does
// the same in the same run, timed inside Python so that its start-up does
// not count, and the ratio is printed. Last, single-key writes into the big
// file, each of which rewrites it. Usage: bench_ini [folder] (default: /tmp).
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/timer.h"
#include "platform/ini_file.h"

namespace {

constexpr int kKeys = 10000;
constexpr int kSingleWrites = 100;
const char kSection[] = "/www/";

using bench::Timer;

std::string Key(int i) { return "page" + std::to_string(i) + ".htm"; }
std::string Value(int i) { return std::to_string(1000 + i) + "," + std::to_string(4000000000u - i); }

[[noreturn]] void Fail(const char* what) {
  fprintf(stderr, "%s\n", what);
  exit(1);
}

// Seconds that configparser took to write and to read back the same keys,
// as the Python script prints them; negative when Python is not there.
void PythonSeconds(const std::string& folder, double* write, double* read) {
  const std::string script = folder + "/bench_ini.py";
  FILE* out = fopen(script.c_str(), "w");
  if (out == nullptr) Fail("cannot write the Python script");
  fprintf(out,
          "import configparser, sys, time\n"
          "path, n = sys.argv[1], int(sys.argv[2])\n"
          "keys = ['page%%d.htm' %% i for i in range(n)]\n"
          "values = ['%%d,%%d' %% (1000 + i, 4000000000 - i) for i in range(n)]\n"
          "t = time.perf_counter()\n"
          "p = configparser.ConfigParser(interpolation=None)\n"
          "p.optionxform = str\n"
          "p.add_section('%s')\n"
          "for k, v in zip(keys, values): p.set('%s', k, v)\n"
          "with open(path, 'w', encoding='latin-1') as f: p.write(f)\n"
          "w = time.perf_counter() - t\n"
          "t = time.perf_counter()\n"
          "q = configparser.ConfigParser(interpolation=None)\n"
          "q.optionxform = str\n"
          "q.read(path, encoding='latin-1')\n"
          "listed = q.options('%s')\n"
          "for k, v in zip(keys, values):\n"
          "  if q.get('%s', k) != v: sys.exit('differs')\n"
          "r = time.perf_counter() - t\n"
          "print(w, r)\n",
          kSection, kSection, kSection, kSection);
  fclose(out);
  const std::string command =
      "/usr/bin/python3 '" + script + "' '" + folder + "/bench_ini_python.ini' " + std::to_string(kKeys);
  FILE* pipe = popen(command.c_str(), "r");
  *write = *read = -1;
  if (pipe == nullptr || fscanf(pipe, "%lf %lf", write, read) != 2) *write = *read = -1;
  if (pipe != nullptr) pclose(pipe);
  unlink(script.c_str());
  unlink((folder + "/bench_ini_python.ini").c_str());
}

void Compare(const char* what, double ours, double theirs) {
  printf("%-40s ours %8.1f ms   configparser %8.1f ms   ratio %.1fx\n", what, ours * 1000, theirs * 1000,
         theirs / ours);
}

// Our batch write and read-back of the keys, in seconds.
void OursSeconds(const std::string& path, double* write, double* read) {
  unlink(path.c_str());
  Timer write_timer;
  std::vector<platform::IniChange> changes;
  changes.reserve(kKeys);
  for (int i = 0; i < kKeys; ++i) changes.push_back({kSection, Key(i), Value(i)});
  if (!platform::WriteIniStrings(changes, path.c_str())) Fail("the batch write failed");
  *write = write_timer.Seconds();

  Timer read_timer;
  std::vector<char> list(kKeys * 20);
  const uint32_t listed = platform::ReadIniKeys(kSection, list.data(), static_cast<uint32_t>(list.size()), path.c_str());
  if (listed + 2 >= list.size()) Fail("the key list does not fit");
  char value[48];
  for (int i = 0; i < kKeys; ++i) {
    platform::ReadIniString(kSection, Key(i).c_str(), "0,0", value, sizeof value, path.c_str());
    if (Value(i) != value) Fail("a value read back differs");
  }
  *read = read_timer.Seconds();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const std::string path = folder + "/bench_ini_" + std::to_string(getpid()) + ".ini";
  // Best of a few runs on each side: other work on the machine only slows.
  double write = 1e9, read = 1e9, python_write = 1e9, python_read = 1e9;
  for (int run = 0; run < 3; ++run) {
    double w = 0, r = 0;
    OursSeconds(path, &w, &r);
    write = std::min(write, w);
    read = std::min(read, r);
    PythonSeconds(folder, &w, &r);
    python_write = w < 0 ? w : std::min(python_write, w);
    python_read = r < 0 ? r : std::min(python_read, r);
  }
  printf("%d keys in one section (best of 3 runs each):\n", kKeys);
  if (python_write < 0) {
    printf("write in one batch %.1f ms, read back one by one and listed %.1f ms; configparser not available\n",
           write * 1000, read * 1000);
  } else {
    Compare("write in one batch (synced)", write, python_write);
    Compare("read back one by one, and list", read, python_read);
    Compare("both", write + read, python_write + python_read);
  }

  Timer single_timer;
  for (int i = 0; i < kSingleWrites; ++i) {
    if (!platform::WriteIniString(kSection, Key(i * 97 % kKeys).c_str(), "1,1", path.c_str())) {
      Fail("a single write failed");
    }
  }
  printf("single-key writes into the %d-key file: %.2f ms each (each rewrites and syncs the file)\n", kKeys,
         single_timer.Seconds() * 1000 / kSingleWrites);
  unlink(path.c_str());
  return 0;
}
