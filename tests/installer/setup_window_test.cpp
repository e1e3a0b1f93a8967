// The setup window driven as a user would: the enable rule of the three
// boxes, hostile folder names, registration by the boxes, the question at
// the end, Browse... and Cancel.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QDir>

#include <memory>
#include <string>
#include <vector>

#include "installer/setup_window.h"
#include "tests/installer/installer_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using installertest::DistributionFolder;
using installertest::ProcessesRunning;
using installertest::WaitUntil;
using installertest::WhenModalOpens;

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Drives one real window per test. Controls are looked up by object name, and message boxes are
// answered through WhenModalOpens while the click that opened them is still blocked.
class SetupWindowTest : public installertest::TemporaryHome {
 protected:
  void SetUp() override {
    // Must come first: no widget may be created before the application object exists, and the
    // window takes its initial folder from the temporary HOME.
    TemporaryHome::SetUp();
    window_ = std::make_unique<TForm1>(DistributionFolder(), QStringLiteral("installer"));
    window_->show();
  }
  void TearDown() override {
    // Destroyed while the temporary environment is still in force.
    window_.reset();
    TemporaryHome::TearDown();
  }
  bool Closed() const { return !window_->isVisible(); }

  template <typename Control>
  Control* Find(const char* name) {
    // The object name must match exactly. A miss is recorded as a failure, but the test goes on
    // with a null pointer.
    auto* control = window_->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QCheckBox* Box(const char* name) { return Find<QCheckBox>(name); }
  QLineEdit* Folder() { return Find<QLineEdit>("ProgramFolderEdit"); }

  // Clicks Proceed and answers the message box that follows with `button`;
  // returns the box's text.
  std::string ProceedAnswering(QMessageBox::StandardButton button) {
    std::string text;
    // Armed before the click, since click() does not return until the box is closed. That is also
    // why `text` may be captured by reference and is filled in when click() returns.
    WhenModalOpens([&text, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      // A window without the wanted button is closed, because leaving it open would block the
      // click for good.
      if (box == nullptr || box->button(button) == nullptr) {
        ADD_FAILURE() << "not the expected box";
        // The comma expression drops the bool from close(), so this return agrees with the
        // lambda's void result.
        return modal->close(), void();
      }
      text = box->text().toStdString();
      box->button(button)->click();
    });
    Find<QPushButton>("Proceed")->click();
    return text;
  }

  std::string MenuItem() const { return DataHome() + "/applications/Quorvane/Quorvane.desktop"; }
  std::string Autostart() const { return ConfigHome() + "/autostart/Quorvane.desktop"; }

  std::unique_ptr<TForm1> window_;
};

TEST_F(SetupWindowTest, StartsWithTheHomeFolderAndTheStartupBoxChecked) {
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Quorvane installation"));
  EXPECT_EQ(Folder()->text(), HomePath("Quorvane"));
  EXPECT_FALSE(Box("CreateItemInStartMenu")->isChecked());
  EXPECT_TRUE(Box("StartProgramOnStartUp")->isChecked());
  EXPECT_FALSE(Box("CopyProgramFilesOnly")->isChecked());
}

TEST_F(SetupWindowTest, ProgramFilesOnlyDisablesTheTwoRegistrationBoxes) {
  // Each click flips a box that starts unchecked, so the states after the clicks are on, off, on.
  // The last round shows that the boxes are disabled again after having been enabled.
  for (const bool only : {true, false, true}) {
    Box("CopyProgramFilesOnly")->click();
    EXPECT_EQ(Box("CreateItemInStartMenu")->isEnabled(), !only);
    EXPECT_EQ(Box("StartProgramOnStartUp")->isEnabled(), !only);
  }
}

TEST_F(SetupWindowTest, InstallsRegistersAndClosesWithoutStartingOnNo) {
  Box("CreateItemInStartMenu")->click();
  Folder()->setText(HomePath("Quorvane"));  // no trailing "/"
  EXPECT_EQ(ProceedAnswering(QMessageBox::No), "Start Quorvane now?");
  EXPECT_TRUE(Closed()) << "the window closed";
  const std::string program = Home() + "/Quorvane/quorvane";
  EXPECT_TRUE(Exists(program));
  EXPECT_TRUE(Exists(Home() + "/Quorvane/initial sites.inf"));
  EXPECT_NE(qvtest::ReadFile(MenuItem()).find("Exec=\"" + program + "\"\n"), std::string::npos);
  EXPECT_TRUE(Exists(Autostart()));
  // Absence cannot be polled for; the pause gives a program started by mistake time to appear.
  QThread::msleep(300);
  EXPECT_TRUE(ProcessesRunning(program).empty());
}

TEST_F(SetupWindowTest, ProgramFilesOnlyRegistersNothingWhateverTheBoxesSay) {
  // The order matters: the second click disables this box, and click() on a disabled button does
  // nothing.
  Box("CreateItemInStartMenu")->click();
  Box("CopyProgramFilesOnly")->click();
  // Both boxes stay checked while disabled, so the missing entries below are due to the files-only
  // box and not to cleared boxes.
  ASSERT_TRUE(Box("CreateItemInStartMenu")->isChecked());
  ASSERT_TRUE(Box("StartProgramOnStartUp")->isChecked());
  ProceedAnswering(QMessageBox::No);
  EXPECT_TRUE(Exists(Home() + "/Quorvane/quorvane"));
  // The full installation copies this file; with program files only it is left out.
  EXPECT_FALSE(Exists(Home() + "/Quorvane/initial sites.inf"));
  EXPECT_FALSE(Exists(MenuItem()));
  EXPECT_FALSE(Exists(Autostart()));
}

TEST_F(SetupWindowTest, RefusesFolderNamesThatEntriesCannotCarry) {
  const struct {
    QString folder;
    const char* message;
  } cases[] = {
      {HomePath("say \"hi\""), "double quote"},
      {HomePath("new\nline"), "control character"},
      {HomePath("bell\x07"), "control character"},
      {HomePath("del\x7f"), "control character"},
      {QStringLiteral("relative/Quorvane"), "full path"},
      {QString(), "full path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    Folder()->setText(c.folder);
    EXPECT_NE(ProceedAnswering(QMessageBox::Ok).find(c.message), std::string::npos);
    // Fatal, because the next case reuses the same window.
    ASSERT_FALSE(Closed()) << "the window stays for another try";
  }
  // Only the fixture's own "runtime" folder is there, so the names were refused before anything
  // was created in the home.
  EXPECT_EQ(QDir(QString::fromStdString(Home())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{QStringLiteral("runtime")});
}

TEST_F(SetupWindowTest, ReportsFilesThatCouldNotBeCopiedAndRegistersNothing) {
  Box("CreateItemInStartMenu")->click();
  // The parent folder "missing" does not exist, and the installer is expected to report the failed
  // copy instead of creating it.
  Folder()->setText(HomePath("missing/Quorvane"));
  const std::string text = ProceedAnswering(QMessageBox::Ok);
  EXPECT_NE(text.find("could not be copied"), std::string::npos) << text;
  EXPECT_NE(text.find("quorvane"), std::string::npos) << text;
  EXPECT_FALSE(Closed());
  EXPECT_FALSE(Exists(MenuItem()));
  EXPECT_FALSE(Exists(Autostart()));
}

// Yes starts the program twice; the second start finds the first and ends,
// so one instance stays. It is stopped by its process id.
TEST_F(SetupWindowTest, YesStartsTheInstalledProgramOnce) {
  // The box starts checked, so this click clears it.
  Box("StartProgramOnStartUp")->click();
  ProceedAnswering(QMessageBox::Yes);
  const std::string program = Home() + "/Quorvane/quorvane";
  EXPECT_TRUE(WaitUntil([&] { return ProcessesRunning(program).size() == 1; }, 30000));
  // A count of one may also be seen before the second start shows up, so the processes are counted
  // again after a pause.
  QThread::msleep(500);
  const std::vector<pid_t> running = ProcessesRunning(program);
  EXPECT_EQ(running.size(), 1u);
  for (const pid_t pid : running) kill(pid, SIGKILL);
  // Waits for the process to go before TearDown. A killed process that has not been reaped no
  // longer has a readable exe link and counts as gone.
  EXPECT_TRUE(WaitUntil([&] { return ProcessesRunning(program).empty(); }, 10000));
  EXPECT_FALSE(Exists(Autostart())) << "the start-up box was cleared";
}

TEST_F(SetupWindowTest, BrowsePutsTheChosenFolderIntoTheField) {
  QDir(QString::fromStdString(Home())).mkpath(QStringLiteral("Programs/Quorvane"));
  // The trailing "/" lets the test tell the picker's result from the text already in the field:
  // the chosen path comes back without it.
  Folder()->setText(HomePath("Programs/Quorvane/"));
  QString title;
  QStringList preselected;
  WhenModalOpens([&](QWidget* modal) {
    auto* picker = qobject_cast<QFileDialog*>(modal);
    if (picker == nullptr) return modal->close(), void();
    title = picker->windowTitle();
    preselected = picker->selectedFiles();
    // QFileDialog makes accept() protected. Calling it through the base class is allowed and still
    // runs the picker's own version, as the method is virtual.
    static_cast<QDialog*>(picker)->accept();
  });
  Find<QPushButton>("BriowseProgramFolder")->click();
  EXPECT_EQ(title, QStringLiteral("Select a folder where the program will reside"));
  EXPECT_EQ(preselected, QStringList{HomePath("Programs/Quorvane")});
  EXPECT_EQ(Folder()->text(), HomePath("Programs/Quorvane"));

  WhenModalOpens([](QWidget* modal) { modal->close(); });
  Find<QPushButton>("BriowseProgramFolder")->click();
  EXPECT_EQ(Folder()->text(), HomePath("Programs/Quorvane")) << "a cancelled picker changes nothing";
}

TEST_F(SetupWindowTest, CancelClosesWithoutCopying) {
  Find<QPushButton>("Cancel")->click();
  EXPECT_TRUE(Closed());
  EXPECT_FALSE(Exists(Home() + "/Quorvane"));
}

}  // namespace
