// The reference documents: a read-only viewer of one rich-text file of the
// program folder's "Documents" folder, named by the node. Ctrl+F finds a
// text, Ctrl+O opens the file in the desktop's program for it, Ctrl+P
// prints what the viewer shows; its context menu offers the same.
#pragma once

#include <QString>

#include "app/control_center/property_sheet.h"

class QCheckBox;
class QDialog;
class QLineEdit;
class QTextEdit;

class TDocumentSheet : public TPropertySheet {
 public:
  explicit TDocumentSheet(TControlCenter& center);

  void Enter(QTreeWidgetItem* node) override;

  QTextEdit* Viewer() const { return viewer_; }
  // The file shown: program folder + "Documents/" + name + ".rtf".
  static QString DocumentPath(const QString& name);

  // The find dialog's search: from the end of the selection onwards, then
  // once more from the start; without a match anywhere the caret goes to
  // the start with nothing selected. True when found.
  bool FindText(const QString& text, bool match_case, bool whole_words);

  void OpenDocumentFile();
  void PrintDocument();
  void ShowFindDialog();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTextEdit* viewer_;
  QString name_;
  QDialog* find_dialog_ = nullptr;
  QLineEdit* find_text_ = nullptr;
  QCheckBox* match_case_ = nullptr;
  QCheckBox* whole_words_ = nullptr;
};
