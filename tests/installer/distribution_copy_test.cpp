// The distribution folder and copying it: what lies in the folder, checksums
// and run bits of the copies (read back by sha256sum and stat), the program
// files only choice, symbolic links, a missing parent, and a second install
// over the first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <set>
#include <string>

#include "installer/distribution_copy.h"
#include "installer/distribution_manifest.h"
#include "tests/installer/installer_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using installertest::DistributionFolder;
using qvtest::ReadFile;
using qvtest::RunCommand;
using qvtest::WriteFile;

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string Sha256(const std::string& path) {
  int code = -1;
  const std::string line = RunCommand("sha256sum < '" + path + "'", &code);
  EXPECT_EQ(code, 0) << path;
  return line.substr(0, 64);
}

mode_t Mode(const std::string& path) {
  struct stat info;
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

// Copies the build's distribution into the folder `target` (no trailing "/").
QStringList Install(const std::string& target, bool program_files_only = false,
                    const char* own_name = "installer") {
  return CopyDistribution(DistributionFolder(), QString::fromStdString(target) + u'/',
                          program_files_only, QString::fromUtf8(own_name));
}

// Every listed file lies in `target` as a regular file equal to the
// distribution's, with the same permission bits.
void ExpectSameAsDistribution(const std::string& target) {
  for (const DistributionFile& file : DistributionFiles()) {
    const std::string from = Local(DistributionFolder()) + file.name;
    const std::string to = target + "/" + file.name;
    SCOPED_TRACE(file.name);
    ASSERT_TRUE(S_ISREG(Mode(to)));
    EXPECT_EQ(Sha256(to), Sha256(from));
    EXPECT_EQ(Mode(to) & 07777, Mode(from) & 07777);
  }
}

TEST(DistributionFolder, HoldsExactlyTheListAndTheInstaller) {
  std::set<std::string> expected = {"installer"};
  bool have_program = false;
  for (const DistributionFile& file : DistributionFiles()) {
    expected.insert(file.name);
    have_program |= std::string(file.name) == "quorvane";
  }
  EXPECT_TRUE(have_program);
  EXPECT_TRUE(expected.count("libbrontel.so"));
  EXPECT_TRUE(expected.count("initial sites.inf"));
  std::set<std::string> present;
  QDir folder(DistributionFolder());
  for (const QString& name : folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (QFileInfo(folder.filePath(name)).isDir()) {
      for (const QString& inner : QDir(folder.filePath(name)).entryList(QDir::Files)) {
        present.insert((name + u'/' + inner).toStdString());
      }
    } else {
      present.insert(name.toStdString());
    }
  }
  EXPECT_EQ(present, expected);
  EXPECT_TRUE(Mode(Local(DistributionFolder()) + "quorvane") & S_IXUSR);
  EXPECT_EQ(ReadFile(Local(DistributionFolder()) + "initial sites.inf"),
            ReadFile(QV_SOURCE_DIR "/app/first-run/initial sites.inf"));
}

TEST(CopyDistribution, CopiesEveryListedFileWithItsBytesAndRunBits) {
  qvtest::TempDir home;
  const std::string target = home.File("Quorvane");
  EXPECT_TRUE(Install(target).isEmpty());
  ExpectSameAsDistribution(target);
  EXPECT_EQ(access((target + "/installer").c_str(), F_OK), -1);
  // Nothing else lies there: no temporary file was left behind. A file in a
  // folder of the distribution (Documents/...) shows as that folder.
  std::set<std::string> top_level;
  for (const DistributionFile& file : DistributionFiles()) {
    const std::string name = file.name;
    top_level.insert(name.substr(0, name.find('/')));
  }
  EXPECT_EQ(QDir(QString::fromStdString(target)).entryList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::NoDotAndDotDot)
                .size(),
            static_cast<qsizetype>(top_level.size()));
}

TEST(CopyDistribution, ProgramFilesOnlyCopiesJustTheProgramAndItsLibraries) {
  qvtest::TempDir home;
  const std::string target = home.File("Quorvane");
  EXPECT_TRUE(Install(target, true).isEmpty());
  for (const DistributionFile& file : DistributionFiles()) {
    const bool copied = access((target + "/" + file.name).c_str(), F_OK) == 0;
    EXPECT_EQ(copied, file.kind == DistributionKind::kProgram) << file.name;
  }
}

TEST(CopyDistribution, NeverCopiesItsOwnFile) {
  qvtest::TempDir home;
  const std::string target = home.File("Quorvane");
  EXPECT_TRUE(Install(target, false, "initial sites.inf").isEmpty());
  EXPECT_EQ(access((target + "/initial sites.inf").c_str(), F_OK), -1);
  EXPECT_EQ(access((target + "/quorvane").c_str(), F_OK), 0);
}

TEST(CopyDistribution, CreatesOneFolderLevelOnly) {
  qvtest::TempDir home;
  const std::string target = home.File("missing/Quorvane");
  const QStringList failed = Install(target);
  EXPECT_EQ(failed.size(), static_cast<qsizetype>(DistributionFiles().size()));
  EXPECT_EQ(access(home.File("missing").c_str(), F_OK), -1);
}

// A source folder of our own: "quorvane" a symbolic link to a real program,
// "libbrontel.so" a plain file, "initial sites.inf" missing.
TEST(CopyDistribution, FollowsNoSymbolicLinkAndSkipsMissingFiles) {
  qvtest::TempDir source;
  qvtest::TempDir home;
  WriteFile(source.File("real program"), "#!/bin/sh\n");
  ASSERT_EQ(symlink(source.File("real program").c_str(), source.File("quorvane").c_str()), 0);
  WriteFile(source.File("libbrontel.so"), "library");
  const std::string target = home.File("Quorvane");
  const QStringList failed =
      CopyDistribution(QString::fromStdString(source.path()) + u'/',
                       QString::fromStdString(target) + u'/', false, QStringLiteral("installer"));
  EXPECT_EQ(failed, QStringList{QStringLiteral("quorvane")});
  EXPECT_EQ(access((target + "/quorvane").c_str(), F_OK), -1);
  EXPECT_EQ(ReadFile(target + "/libbrontel.so"), "library");
  EXPECT_EQ(access((target + "/initial sites.inf").c_str(), F_OK), -1);
}

// The first install is changed the way time and the user change it; the
// second install puts the program files back and leaves the user's files.
TEST(CopyDistribution, SecondInstallReplacesProgramFilesAndKeepsUserData) {
  qvtest::TempDir home;
  const std::string target = home.File("Quorvane");
  ASSERT_TRUE(Install(target).isEmpty());

  WriteFile(target + "/quorvane", "an older program");
  chmod((target + "/quorvane").c_str(), 0600);
  // A symbolic link in place of the library is replaced, not written through.
  WriteFile(home.File("elsewhere"), "not ours");
  ASSERT_EQ(unlink((target + "/libbrontel.so").c_str()), 0);
  ASSERT_EQ(symlink(home.File("elsewhere").c_str(), (target + "/libbrontel.so").c_str()), 0);
  WriteFile(target + "/setup.ini", "[Quorvane]\nAgent Run Time Interval=45\n");
  WriteFile(target + "/state.ini", "[Quorvane]\nLast Agent Run Time=1\n");
  ASSERT_EQ(mkdir((target + "/Data").c_str(), 0755), 0);
  WriteFile(target + "/Data/Message forum.ztd", "forum");
  ASSERT_EQ(mkdir((target + "/HTML Cache").c_str(), 0755), 0);
  WriteFile(target + "/HTML Cache/qv_messages.htm", "<p>site</p>");

  EXPECT_TRUE(Install(target).isEmpty());
  ExpectSameAsDistribution(target);
  EXPECT_EQ(ReadFile(home.File("elsewhere")), "not ours");
  EXPECT_EQ(ReadFile(target + "/setup.ini"), "[Quorvane]\nAgent Run Time Interval=45\n");
  EXPECT_EQ(ReadFile(target + "/state.ini"), "[Quorvane]\nLast Agent Run Time=1\n");
  EXPECT_EQ(ReadFile(target + "/Data/Message forum.ztd"), "forum");
  EXPECT_EQ(ReadFile(target + "/HTML Cache/qv_messages.htm"), "<p>site</p>");
}

}  // namespace
