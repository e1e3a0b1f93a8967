/*
 * Carries an item through its stay in the sheet: Enter loads it, Leave saves it when modified, and
 * Command routes button, rename and tree requests. The subclass supplies the access to the item
 * through Load, Save, NewItem and RemoveItem. loaded_ ties the steps together: after a failed
 * Load, Leave lets the user go without trying to save.
 */
#include "app/control_center/item_sheet.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidgetItem>

#include "app/control_center/control_center.h"
#include "app/control_center/field_hints.h"
#include "app/control_center/item_body.h"

void TItemSheet::Enter(QTreeWidgetItem* node) {
  RemovePlaceholders(this);
  // Emptied quietly: the node keeps its label while the item loads.
  for (QLineEdit* field : findChildren<QLineEdit*>()) {
    const QSignalBlocker quiet(field);
    field->clear();
  }
  for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>()) memo->clear();
  loaded_ = Load(node);
  // Clearing and loading are not the user's edits; a change mark left by them would make SaveBody
  // rewrite an untouched body as "text/plain".
  for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>()) ClearMemoChanged(memo);
  setEnabled(loaded_);
  ShowPlaceholders(this);
  Center().NewButton()->setEnabled(true);
}

bool TItemSheet::Leave(QTreeWidgetItem* node) {
  Center().NewButton()->setEnabled(false);
  if (!Modified() || !loaded_) return true;
  // Save reads the fields' text, so the hints are taken out first; they return only when the user
  // stays.
  RemovePlaceholders(this);
  if (Save(node)) return true;
  if (!KeepUnsavedChanges(Description())) {
    node->setText(0, LoadedName());  // a discarded rename leaves the label too
    return true;
  }
  ShowPlaceholders(this);
  Center().NewButton()->setEnabled(true);
  return false;
}

void TItemSheet::Command(QTreeWidgetItem* node, CommandSource source) {
  switch (source) {
    case CommandSource::kNewButton:
      NewItem(node);
      break;
    case CommandSource::kExchangeEdit:
      TakeNewName(NameField());
      break;
    case CommandSource::kTree:
      Center().DeleteContentNode(node, [this, node] { return RemoveItem(node); });
      break;
  }
}

bool TItemSheet::RenameTest(QTreeWidgetItem*, CommandSource source) { return source == CommandSource::kExchangeEdit; }

void TItemSheet::SaveBody(QPlainTextEdit* memo, TMail& item) {
  // An unchanged memo leaves the body and its "Document Type" as stored.
  if (!MemoChanged(memo)) return;
  WriteBodyText(item, memo->toPlainText());
  ClearMemoChanged(memo);
}
