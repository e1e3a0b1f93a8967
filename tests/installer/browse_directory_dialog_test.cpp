// The folder picker: its directory text, its place on the screen, what it
// preselects, and choosing or cancelling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

#include "installer/browse_directory_dialog.h"
#include "tests/installer/installer_fixture.h"

namespace {

using installertest::WhenModalOpens;

// Tests the folder picker in two ways. The stored directory text and the window position are
// checked as plain values, without opening a dialog. The remaining tests run the picker on a
// temporary home folder: an answer is arranged first, then Execute opens the dialog, and the
// answer inspects it and accepts or rejects it. What the answer saw is copied into locals and
// compared after Execute returns.
TEST(BrowseDirectoryDialog, SetDirectoryRemovesOneTrailingSlash) {
  const struct {
    const char* text;
    const char* stored;
  } cases[] = {
      {"/home/ann/Quorvane/", "/home/ann/Quorvane"},
      {"/home/ann/Quorvane", "/home/ann/Quorvane"},
      {"/home/ann/Quorvane//", "/home/ann/Quorvane/"},
      {"/", "/"},
      {"", ""},
  };
  for (const auto& c : cases) {
    TBrowseDirectoryDialog picker(nullptr);
    picker.SetDirectory(QString::fromUtf8(c.text));
    EXPECT_EQ(picker.Directory().toStdString(), c.stored) << c.text;
  }
}

// Half the window's width is taken from the middle of the screen, and a quarter of its height from
// a third of the way down, each division cutting the fraction. On the first screen that is 512 -
// 312 = 200 and 256 - 103 = 153. The screen's own origin is added, and a window larger than the
// screen gets negative coordinates.
TEST(BrowseDirectoryDialog, OpensCentredAcrossAndAThirdDown) {
  const struct {
    QRect screen;
    QSize window;
    QPoint at;
  } cases[] = {
      {QRect(0, 0, 1024, 768), QSize(624, 412), QPoint(200, 153)},
      {QRect(0, 0, 1023, 767), QSize(301, 103), QPoint(361, 230)},  // 511 - 150, 255 - 25
      {QRect(1920, 0, 1280, 1024), QSize(600, 400), QPoint(2260, 241)},
      {QRect(0, 0, 800, 600), QSize(1000, 900), QPoint(-100, -25)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BrowseDialogPosition(c.screen, c.window), c.at)
        << c.window.width() << "x" << c.window.height();
  }
}

class BrowseDirectoryDialogRun : public installertest::TemporaryHome {
 protected:
  // Runs the picker on `directory`; `answer` sees the open dialog.
  bool Run(TBrowseDirectoryDialog& picker, const std::function<void(QFileDialog*)>& answer) {
    // Must come before Execute, which does not return until the dialog is closed.
    WhenModalOpens([answer](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      answer(dialog);
    });
    return picker.Execute();
  }
};

TEST_F(BrowseDirectoryDialogRun, PreselectsTheFolderAndReturnsTheChoice) {
  QDir(HomePath("")).mkpath(QStringLiteral("Programs/Quorvane"));
  QDir(HomePath("")).mkpath(QStringLiteral("Other"));
  TBrowseDirectoryDialog picker(nullptr);
  picker.SetDirectory(HomePath("Programs/Quorvane/"));
  picker.SetTitle(QStringLiteral("Pick one"));
  QPoint at;
  QPoint expected;
  QStringList preselected;
  EXPECT_TRUE(Run(picker, [&](QFileDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pick one"));
    preselected = dialog->selectedFiles();
    at = dialog->frameGeometry().topLeft();
    // Uses the frame and not just the contents, on whichever screen the dialog opened.
    expected = BrowseDialogPosition(dialog->screen()->geometry(), dialog->frameGeometry().size());
    dialog->setDirectory(HomePath(""));
    dialog->selectFile(QStringLiteral("Other"));
    // QFileDialog makes accept protected while QDialog has it public. The call is virtual, so the
    // file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
  }));
  EXPECT_EQ(preselected, QStringList{HomePath("Programs/Quorvane")});
  EXPECT_EQ(at, expected);
  EXPECT_EQ(picker.Directory(), HomePath("Other"));
}

TEST_F(BrowseDirectoryDialogRun, CancellingLeavesTheDirectory) {
  TBrowseDirectoryDialog picker(nullptr);
  picker.SetDirectory(HomePath("Quorvane"));
  EXPECT_FALSE(Run(picker, [](QFileDialog* dialog) { dialog->reject(); }));
  EXPECT_EQ(picker.Directory(), HomePath("Quorvane"));
}

TEST_F(BrowseDirectoryDialogRun, AMissingFolderOpensOnTheHomeFolder) {
  TBrowseDirectoryDialog picker(nullptr);
  picker.SetDirectory(HomePath("not there"));
  QString shown;
  EXPECT_FALSE(Run(picker, [&](QFileDialog* dialog) {
    shown = dialog->directory().absolutePath();
    dialog->reject();
  }));
  EXPECT_EQ(shown, QDir(HomePath("")).absolutePath());
}

}  // namespace
