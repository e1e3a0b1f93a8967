// A fresh, empty folder for one test, removed with everything in it when the
// object goes out of scope.
#pragma once

#include <string>

namespace qvtest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's path, without a trailing "/".
  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Writes bytes to a file, replacing it; fails the current test on error.
void WriteFile(const std::string& path, const std::string& bytes);
// The whole content of a file; an empty string when it cannot be read.
std::string ReadFile(const std::string& path);
// Runs a shell command and returns its standard output; sets *exit_code.
std::string RunCommand(const std::string& command, int* exit_code = nullptr);

}  // namespace qvtest
