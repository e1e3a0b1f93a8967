// The control center: the program's modal editor. On the left a tree lists
// the content (messages, links, survey questions with their answers), the
// settings groups and the reference documents; on the right the property
// sheet of the selected node's kind (property_sheet.h tells the protocol
// every sheet follows).
//
// Content nodes exist only while the window is shown: they are read afresh
// from the content files each time it is shown and dropped when it is
// hidden. Every content file is opened for one operation and closed at
// once. Everything here runs on the window thread.
#pragma once

#include <QDialog>
#include <QHash>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/agent_engine.h"
#include "app/control_center/node_kinds.h"
#include "app/control_center/property_sheet.h"

class QHideEvent;
class QLineEdit;
class QMenu;
class QPushButton;
class QShowEvent;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TMessagePropertiesDialog;
class TPagePreview;
class TSetup;
struct ProgramContext;

// The boxes the control center asks and tells through; tests give their own.
struct ControlCenterBoxes {
  // An error box with one button.
  std::function<void(const QString& text)> error;
  // A question: true to stay on a node whose changes could not be saved,
  // false to discard the changes.
  std::function<bool(const QString& text)> keep_changes;
};
ControlCenterBoxes MessageBoxes(QWidget* parent);

class TControlCenter : public QDialog {
 public:
  // Works on the stores of `program`, which outlives the window; previews
  // run `engine`'s "HTML" task. Builds the settings and document nodes.
  explicit TControlCenter(ProgramContext& program, const AgentEngine& engine = LinkedEngine(),
                          QWidget* parent = nullptr);
  ~TControlCenter() override;

  void SetBoxes(ControlCenterBoxes boxes) { boxes_ = std::move(boxes); }
  void ShowError(const QString& text) const { boxes_.error(text); }
  bool Ask(const QString& text) const { return boxes_.keep_changes(text); }

  // --- The tree ---------------------------------------------------------
  QTreeWidget* Tree() const { return tree_; }
  // The node whose sheet is shown; null before the first selection.
  QTreeWidgetItem* CurrentNode() const { return current_node_; }
  // The top-level node of a kind (a container or a settings node).
  QTreeWidgetItem* TopNode(node::Kind kind) const;
  // Selects `node`, running the leave of the shown sheet and the enter of
  // the node's sheet. False when the shown sheet refused to be left.
  bool SelectNode(QTreeWidgetItem* node);
  // Puts a node's label into editing, as F2 does.
  void StartLabelEdit(QTreeWidgetItem* node);
  // 0 normally; -1 while a node is being deleted, so that the container's
  // count shown meanwhile already leaves the node out.
  int CountCorrection() const { return count_correction_; }
  // The new name on its way from a label edit to the sheet.
  QString ExchangeText() const;

  // The message nodes by message index, so a reply finds its message's node
  // at once however many there are.
  QTreeWidgetItem* MessageNode(int32_t index) const { return message_nodes_.value(index); }
  void RememberMessageNode(int32_t index, QTreeWidgetItem* node) { message_nodes_.insert(index, node); }
  // Adds a message node as the first child of the node of the message it
  // replies to, or of the messages container when that has none shown.
  QTreeWidgetItem* AddMessageNode(const QString& subject, int32_t index, int32_t replied_to);
  // An item node as the first child of `parent`.
  static QTreeWidgetItem* AddItemNode(QTreeWidgetItem* parent, node::Kind kind, const QString& label,
                                      int32_t index);

  // The content-node delete shared by the item sheets: selects the node's
  // neighbour (next sibling, else previous, else parent), then calls
  // `remove`; when that succeeds the node goes with its children. Nothing
  // is asked.
  void DeleteContentNode(QTreeWidgetItem* node, const std::function<bool()>& remove);

  // --- The commands ------------------------------------------------------
  QPushButton* NewButton() const { return new_button_; }
  void NewButtonClick();
  // The tree's keys: Insert (new), Delete (delete), F2 (rename).
  void TreeKey(int key);
  // The popup menus the sheets show in the tree.
  QMenu* ItemMenu() const { return item_menu_; }
  // The item menu with "Properties", for messages.
  QMenu* MessageMenu() const { return message_menu_; }
  // The message properties of the current message node, shown modally.
  void Properties1Click();
  QMenu* NewMenu() const { return new_menu_; }

  // --- What the sheets work on -------------------------------------------
  TSetup& Setup() const;
  // "Data Directory", ending in a separator.
  std::string DataFolder() const;
  ProgramContext& Program() const { return program_; }
  TPagePreview& Preview() const { return *preview_; }
  TPropertySheet* SheetOf(node::Kind kind) const { return sheets_[kind]; }
  // The sheet shown now (the empty sheet before the first selection).
  TPropertySheet* ShownSheet() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Closing (Close, Escape, the close box): the shown sheet saves first;
  // when it refuses, the window stays.
  void done(int result) override;

 private:
  void BuildSheets();
  void BuildTree();
  void AddDocumentNodes(QTreeWidgetItem* schedule);
  void CurrentItemChanged(QTreeWidgetItem* current);
  void ShowContextMenu(const QPoint& at);
  void LabelEdited(QTreeWidgetItem* node, const QString& text);
  void ForgetMessageNodes(QTreeWidgetItem* node);
  void DropContentNodes();

  ProgramContext& program_;
  ControlCenterBoxes boxes_;
  std::unique_ptr<TPagePreview> preview_;
  std::array<TPropertySheet*, node::kPictureCount> sheets_{};
  TPropertySheet* nothing_sheet_ = nullptr;
  QTreeWidgetItem* current_node_ = nullptr;
  int count_correction_ = 0;
  bool label_editing_ = false;
  QHash<int32_t, QTreeWidgetItem*> message_nodes_;

  QTreeWidget* tree_;
  QLineEdit* exchange_edit_;
  QPushButton* new_button_;
  QPushButton* exit_button_;
  QStackedWidget* pages_;
  QMenu* item_menu_;
  QMenu* message_menu_;
  QMenu* new_menu_;
  TMessagePropertiesDialog* properties_;
  friend class TLabelDelegate;
};
