/*
 * Makes the tree's nodes and reads back the kind and number stored in them. Both travel in the
 * item's own data under two private roles, so other code goes through Make, KindOf and DataOf.
 */
#include "app/control_center/node_kinds.h"

#include <QTreeWidgetItem>

#include "app/control_center/tree_pictures.h"

namespace node {
namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kDataRole = Qt::UserRole + 1;

// Nodes sort by label, ignoring case.
class NodeItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Qt's tree sorting calls this operator, so "apple" comes before "Banana" whatever the case.
  bool operator<(const QTreeWidgetItem& other) const override {
    return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
  }
};

bool IsItem(Kind kind) {
  return kind == kMessage || kind == kLink || kind == kQuestion || kind == kAnswer;
}

}  // namespace

QTreeWidgetItem* Make(Kind kind, const QString& text, int32_t data) {
  auto* item = new NodeItem(QStringList{text});
  item->setData(0, kKindRole, static_cast<int>(kind));
  item->setData(0, kDataRole, data);
  item->setIcon(0, TreePicture(kind));
  // Only content items can have their label edited; containers keep theirs.
  if (IsItem(kind)) item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

Kind KindOf(const QTreeWidgetItem* item) { return static_cast<Kind>(item->data(0, kKindRole).toInt()); }

// A node without this data reads as 0.
int32_t DataOf(const QTreeWidgetItem* item) { return item->data(0, kDataRole).toInt(); }

}  // namespace node
