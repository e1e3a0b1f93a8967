/*
 * Runs a folder chooser around one stored path, which seeds the selection and is overwritten by
 * Execute once a folder is chosen. SetDirectory and Execute trim paths the same way, so the stored
 * form stays uniform. While the dialog runs, an event filter moves it once, to the position
 * computed from the screen and frame sizes.
 */
#include "installer/browse_directory_dialog.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace {

QString WithoutTrailingSlash(const QString& text) {
  return text.size() > 1 && text.endsWith(u'/') ? text.chopped(1) : text;
}

// Moves the dialog into place when it is first shown, when its size is
// known; its size and stacking order stay as they are.
class PlaceOnShow : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !placed_) {
      placed_ = true;
      auto* window = static_cast<QWidget*>(watched);
      const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
      window->move(BrowseDialogPosition(screen->geometry(), window->frameGeometry().size()));
    }
    // Returning false lets the dialog handle the event as well; true would swallow it.
    return false;
  }

 private:
  bool placed_ = false;
};

}  // namespace

TBrowseDirectoryDialog::TBrowseDirectoryDialog(QWidget* owner) : owner_(owner) {}

void TBrowseDirectoryDialog::SetDirectory(const QString& text) {
  directory_ = WithoutTrailingSlash(text);
}

bool TBrowseDirectoryDialog::Execute() {
  QFileDialog dialog(owner_, title_);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  const QFileInfo current(directory_);
  if (current.isAbsolute() && current.isDir()) {
    const QString folder = current.absoluteFilePath();
    if (folder == u"/") {
      dialog.setDirectory(folder);
    } else {
      // The parent is opened with the folder selected in it: "/home/u/docs" opens "/home/u" with
      // "docs" marked. The root has no parent to show it in, so it is opened itself.
      dialog.setDirectory(current.absolutePath());
      dialog.selectFile(current.fileName());
    }
  } else {
    dialog.setDirectory(QDir::homePath());
  }
  PlaceOnShow placement;
  dialog.installEventFilter(&placement);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  directory_ = WithoutTrailingSlash(QDir::cleanPath(chosen.first()));
  return true;
}

QPoint BrowseDialogPosition(const QRect& screen, const QSize& window) {
  // A 1920 by 1080 screen at (0, 0) and an 800 by 600 window give (560, 210).
  return {screen.x() + screen.width() / 2 - window.width() / 2,
          screen.y() + screen.height() / 3 - window.height() / 4};
}
