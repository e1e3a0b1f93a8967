// A dialog that lets the user choose a folder. It opens centred across the
// screen and a third of the way down, with the current folder selected.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

class TBrowseDirectoryDialog {
 public:
  // `owner` (may be null) is the window the dialog is modal for.
  explicit TBrowseDirectoryDialog(QWidget* owner);

  // directory := text with one trailing "/" removed, when there is one (the
  // root "/" stays as it is).
  void SetDirectory(const QString& text);
  // The folder to preselect; after a successful Execute, the chosen folder
  // (without a trailing "/", but for the root).
  const QString& Directory() const { return directory_; }

  // The dialog's title.
  void SetTitle(const QString& title) { title_ = title; }

  // Shows the dialog modally. True when the user chose a folder; the
  // directory then holds it. A cancelled dialog leaves the directory as it
  // was. A directory that is no existing folder leaves the dialog on the
  // home folder.
  bool Execute();

 private:
  QWidget* owner_;
  QString directory_;
  QString title_;
};

// Where a window of `window` size opens on `screen`: left edge at half the
// screen width less half the window width, top edge at a third of the screen
// height less a quarter of the window height (each division truncated toward
// zero), from the screen's top-left corner.
QPoint BrowseDialogPosition(const QRect& screen, const QSize& window);
