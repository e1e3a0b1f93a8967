// The property sheets of the control center: one page per node kind. Every
// sheet follows one protocol, driven by the control center:
// - Enter(node): load the sheet's values for the node; the sheet is shown.
// - Leave(node): when the sheet was modified, save the values of the node
//   that was current; called before another sheet is shown and when the
//   window closes.
// - Command(node, source): new (the New button), rename (the exchange edit,
//   which holds the new name) or delete (the tree).
// - RenameTest(node, source): whether the node's label may be edited.
// The modified flag is cleared after every enter and leave; the field
// watchers below set it when the user changes something.
#pragma once

#include <QWidget>

#include <vector>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTreeWidgetItem;
class TControlCenter;

enum class CommandSource { kExchangeEdit, kNewButton, kTree };

class TPropertySheet : public QWidget {
 public:
  explicit TPropertySheet(TControlCenter& center);

  virtual void Enter(QTreeWidgetItem* node);
  // False when the values could not be saved and the user chose to stay on
  // the node (nothing is lost: the sheet keeps its fields and its flag).
  virtual bool Leave(QTreeWidgetItem* node);
  virtual void Command(QTreeWidgetItem* node, CommandSource source);
  virtual bool RenameTest(QTreeWidgetItem* node, CommandSource source);

  // The commands the tree's context menu offers while this sheet is shown;
  // null for none.
  QMenu* PopupMenu() const { return popup_menu_; }

  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

 protected:
  TControlCenter& Center() const { return center_; }
  void SetPopupMenu(QMenu* menu) { popup_menu_ = menu; }

  // A labelled edit in `form` with a hint ("" for none), named `name`.
  QLineEdit* AddEdit(QFormLayout* form, const char* name, const QString& label, const QString& hint);
  // A read-only edit for a shown number.
  QLineEdit* AddShownValue(QFormLayout* form, const char* name, const QString& label);

  // The change events: a change marks the sheet modified unless the field
  // shows its placeholder; a name field also relabels the current node.
  void WatchEdit(QLineEdit* field);
  void WatchNameEdit(QLineEdit* field);
  void WatchMemo(QPlainTextEdit* memo);
  // Whether the memo was changed since its text was loaded.
  static bool MemoChanged(const QPlainTextEdit* memo);
  static void ClearMemoChanged(QPlainTextEdit* memo);
  void WatchCheckBox(QCheckBox* box);

  // Sets the name field to the exchange edit's text: what a rename command
  // does on every item sheet (marking the sheet modified, relabelling the
  // node); the sheet's leave saves it.
  void TakeNewName(QLineEdit* name_field);

  // Tells the user of settings the store refused to save (a text too long
  // for the settings file, for one).
  void TellRefused(const std::vector<const char*>& keys);

  // Asked when a modified item cannot be saved because its content file is
  // in use: true to stay on it (leave refused), false to drop the changes.
  bool KeepUnsavedChanges(const QString& item);

 private:
  TControlCenter& center_;
  QMenu* popup_menu_ = nullptr;
  bool modified_ = false;
};
