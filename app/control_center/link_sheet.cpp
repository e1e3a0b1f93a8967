/*
 * Edits one link of the resource list and creates new ones. Load, Save and RemoveItem each open
 * the list afresh, find the link by the index kept in the tree node, and let the handles go on
 * return, so nothing stays open while the user types. old_name_ carries the stored name from Load
 * to Save, which falls back on it when a rename is refused.
 */
#include "app/control_center/link_sheet.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "app/control_center/body_memo.h"
#include "app/control_center/content_handles.h"
#include "app/control_center/control_center.h"
#include "app/control_center/new_item_names.h"
#include "app/control_center/node_kinds.h"
#include "app/text_convert.h"

TLinkSheet::TLinkSheet(TControlCenter& center) : TItemSheet(center) {
  setObjectName(QStringLiteral("LinkSheet"));
  SetPopupMenu(center.ItemMenu());
  auto* form = new QFormLayout;
  name_ = AddEdit(form, "LinkNameEdit", QStringLiteral("&Name:"), QStringLiteral("Name of site/file (recommended)"));
  address_ = AddEdit(form, "LinkAddressEdit", QStringLiteral("&Address:"),
                     QStringLiteral("URL for reaching  site (recommended)"));
  summary_ = new QPlainTextEdit(this);
  summary_->setObjectName(QStringLiteral("LinkSummaryMemo"));
  auto* summary_label = new QLabel(QStringLiteral("&Summary/Description:"), this);
  summary_label->setBuddy(summary_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(summary_label);
  layout->addWidget(summary_, 1);
  WatchNameEdit(name_);
  WatchEdit(address_);
  WatchMemo(summary_);
}

bool TLinkSheet::Load(QTreeWidgetItem* node) {
  // Cleared before opening, so a failed load does not leave the previous link's name behind for
  // LoadedName.
  old_name_.clear();
  HeldLinkList list = OpenTheResourceList(Center().DataFolder());
  // The list is declared before the link and so is destroyed after it; the same order holds in
  // Save and NewLink.
  HeldLink link(list ? _OpenLink(node::DataOf(node), list.get()) : nullptr);
  if (!link) return false;
  old_name_ = FromCp1252(link->String("Subject"));
  name_->setText(old_name_);
  address_->setText(FromCp1252(link->String("Address")));
  LoadBodyMemo(*summary_, *link);
  return true;
}

bool TLinkSheet::Save(QTreeWidgetItem* node) {
  HeldLinkList list = OpenTheResourceList(Center().DataFolder());
  HeldLink link(list ? _OpenLink(node::DataOf(node), list.get()) : nullptr);
  if (!link) return false;
  link->String("Address", ToCp1252(address_->text()).c_str());
  // A result of 0 means the name was not taken. The field then returns to the loaded name, while
  // the address and summary are still written.
  if (_RenameLink(link.get(), list.get(), ToCp1252(name_->text()).c_str()) == 0) name_->setText(old_name_);
  SaveBody(summary_, *link);
  return true;
}

QString TLinkSheet::Description() const { return QStringLiteral("the link \"") + name_->text() + QStringLiteral("\""); }

void TLinkSheet::NewItem(QTreeWidgetItem*) { NewLink(Center()); }

bool TLinkSheet::RemoveItem(QTreeWidgetItem* node) {
  HeldLinkList list = OpenTheResourceList(Center().DataFolder());
  return list && _RemoveLink(node::DataOf(node), list.get()) != 0;
}

// Inserts the link first and adds its node afterwards, because the node needs the index that the
// insertion returns. The name is chosen while the list is open, as each candidate is looked up
// there.
void NewLink(TControlCenter& center) {
  QTreeWidgetItem* sites = center.TopNode(node::kSites);
  sites->setExpanded(true);
  std::string name;
  int32_t index = 0;
  {
    HeldLinkList list = OpenTheResourceList(center.DataFolder());
    if (!list) return;
    name = UnusedName("New Site", "New Site",
                      [&list](const std::string& candidate) { return _FindLink(list.get(), candidate.c_str()) != 0; });
    // Index 0 without a list gives a link that belongs to no list until _InsertLink puts it there.
    HeldLink link(_OpenLink(0, nullptr));
    if (!link) return;
    link->String("Subject", name.c_str());
    index = static_cast<int32_t>(_InsertLink(link.get(), list.get()));
  }
  // The block above has released the list and link by now, so label editing starts with neither
  // held here. Index 0 means nothing was inserted, and no node is added.
  if (index == 0) return;
  center.StartLabelEdit(TControlCenter::AddItemNode(sites, node::kLink, FromCp1252(name), index));
}
