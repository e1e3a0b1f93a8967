/*
 * Drives the control center window: a tree of nodes on the left and, on the right, one property
 * sheet for each kind of node. A new selection first leaves the old sheet, which may refuse, and
 * only then enters the new one; current_node_ names the node whose sheet was entered last. Keys,
 * menus and the New button become commands to the shown sheet, and label edits pass through a
 * hidden line edit. Content nodes are loaded at each showing and dropped at each hiding, while the
 * top-level nodes and the documents stay.
 */
#include "app/control_center/control_center.h"

#include <brontel/setup.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/control_center/content_loader.h"
#include "app/control_center/answer_sheets.h"
#include "app/control_center/connection_sheets.h"
#include "app/control_center/mailbox_sheets.h"
#include "app/control_center/message_properties.h"
#include "app/control_center/container_sheets.h"
#include "app/control_center/content_handles.h"
#include "app/control_center/document_sheet.h"
#include "app/control_center/link_sheet.h"
#include "app/control_center/message_sheet.h"
#include "app/control_center/question_sheet.h"
#include "app/control_center/page_preview.h"
#include "app/program_context.h"
#include "app/text_convert.h"
#include "platform/program_folder.h"

namespace {

constexpr int kTreeWidth = 217;
constexpr int kTreeHeight = 305;
constexpr int kClientWidth = 507;
constexpr int kClientHeight = 373;

struct TopLevelNode {
  node::Kind kind;
  const char* text;
};
// In the order the tree shows them.
constexpr TopLevelNode kTopNodes[] = {
    {node::kMessages, "Messages"},   {node::kSites, "Sites"},          {node::kQuestions, "Survey Questions"},
    {node::kMailbox, "POP3"},        {node::kUploadServer, "FTP"},     {node::kDialUp, "Dial-up networking"},
    {node::kSchedule, "Schedule"},
};

}  // namespace

// Label edits end here instead of in the model: the sheet's rename command
// decides what the label becomes.
class TLabelDelegate : public QStyledItemDelegate {
 public:
  explicit TLabelDelegate(TControlCenter& center) : QStyledItemDelegate(center.Tree()), center_(center) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // While this is set, TreeKey ignores Delete, so a label being edited cannot cost the user the
    // item.
    center_.label_editing_ = true;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    center_.label_editing_ = false;
    QStyledItemDelegate::destroyEditor(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* item = center_.Tree()->itemFromIndex(index);
    if (edit != nullptr && item != nullptr) center_.LabelEdited(item, edit->text());
  }

 private:
  TControlCenter& center_;
};

namespace {

// The tree's keys go to the control center's commands.
class TreeKeys : public QObject {
 public:
  // The tree is the parent, so the filter is destroyed with it.
  explicit TreeKeys(TControlCenter& center) : QObject(center.Tree()), center_(center) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Insert && key != Qt::Key_Delete && key != Qt::Key_F2) return false;
    center_.TreeKey(key);
    // Returning true consumes the key, so the tree does not act on it as well; the other keys were
    // passed on above.
    return true;
  }

 private:
  TControlCenter& center_;
};

}  // namespace

ControlCenterBoxes MessageBoxes(QWidget* parent) {
  return ControlCenterBoxes{
      [parent](const QString& text) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                        parent);
        // Plain text keeps characters such as "<" in a name from being read as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
      },
      [parent](const QString& text) {
        QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), text,
                        QMessageBox::Retry | QMessageBox::Discard, parent);
        box.setTextFormat(Qt::PlainText);
        // Retry is only the standard button borrowed for staying: the function returns true to
        // stay and false to discard the changes.
        box.button(QMessageBox::Retry)->setText(QStringLiteral("&Stay here"));
        box.setDefaultButton(QMessageBox::Retry);
        return box.exec() == QMessageBox::Retry;
      }};
}

TControlCenter::TControlCenter(ProgramContext& program, const AgentEngine& engine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      program_(program), boxes_(MessageBoxes(this)) {
  setWindowTitle(QCoreApplication::applicationName());
  preview_ = std::make_unique<TPagePreview>(program_, engine, [this](const QString& text) { ShowError(text); });

  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("BBSTreeView"));
  tree_->setHeaderHidden(true);
  // Long labels scroll sideways rather than being cut short.
  tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tree_->header()->setStretchLastSection(false);
  tree_->setFixedWidth(kTreeWidth);
  tree_->setMinimumHeight(kTreeHeight);
  // The tree starts no edit by itself; edits begin in StartLabelEdit, which asks the sheet first.
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setItemDelegate(new TLabelDelegate(*this));
  tree_->installEventFilter(new TreeKeys(*this));
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);

  // Never visible: it carries the label's text between the tree and the sheet during a rename.
  exchange_edit_ = new QLineEdit(this);
  exchange_edit_->setObjectName(QStringLiteral("ExchangeEdit"));
  exchange_edit_->hide();

  new_button_ = new QPushButton(QStringLiteral("&New"), this);
  new_button_->setObjectName(QStringLiteral("NewButton"));
  new_button_->setEnabled(false);
  // Without this, Enter pressed in a field of the dialog could press the button.
  new_button_->setAutoDefault(false);
  exit_button_ = new QPushButton(QStringLiteral("&Close"), this);
  exit_button_->setObjectName(QStringLiteral("ExitButton"));
  exit_button_->setAutoDefault(false);

  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl"));
  pages_->setFrameShape(QFrame::StyledPanel);

  item_menu_ = new QMenu(this);
  // The menu entries go through TreeKey, so a menu choice and its key follow the same path.
  item_menu_->addAction(QStringLiteral("&Delete"), this, [this] { TreeKey(Qt::Key_Delete); });
  item_menu_->addAction(QStringLiteral("Rena&me"), this, [this] { TreeKey(Qt::Key_F2); });
  item_menu_->addSeparator();
  item_menu_->addAction(QStringLiteral("&New"), this, [this] { TreeKey(Qt::Key_Insert); });
  message_menu_ = new QMenu(this);
  // Shares the actions of the item menu rather than copying them, so a change to one of them shows
  // in both menus.
  message_menu_->addActions(item_menu_->actions());
  message_menu_->addSeparator();
  message_menu_->addAction(QStringLiteral("P&roperties"), this, [this] { Properties1Click(); });
  properties_ = new TMessagePropertiesDialog(program_, this);
  new_menu_ = new QMenu(this);
  new_menu_->addAction(QStringLiteral("New"), this, [this] { TreeKey(Qt::Key_Insert); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new_button_);
  buttons->addStretch();
  buttons->addWidget(exit_button_);
  auto* left = new QVBoxLayout;
  left->addWidget(tree_, 1);
  left->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addWidget(pages_, 1);
  setMinimumSize(kClientWidth, kClientHeight);

  // Must follow the menus and buttons above: the sheets' constructors ask for the menus, which
  // would still be unset.
  BuildSheets();
  BuildTree();

  // Connected after the tree is built, so filling it enters no sheet.
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { CurrentItemChanged(current); });
  connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowContextMenu(at); });
  connect(new_button_, &QPushButton::clicked, this, [this] { NewButtonClick(); });
  connect(exit_button_, &QPushButton::clicked, this, [this] { reject(); });
}

TControlCenter::~TControlCenter() = default;

void TControlCenter::BuildSheets() {
  // Shown while no node is current; it belongs to no kind and so stays out of the table.
  nothing_sheet_ = new TPropertySheet(*this);
  nothing_sheet_->setObjectName(QStringLiteral("NothingSheet"));
  pages_->addWidget(nothing_sheet_);
  const auto add = [this](node::Kind kind, TPropertySheet* sheet) {
    // The table is indexed by kind without a check, so a new kind of node needs its sheet added
    // here before such a node can be selected.
    sheets_[kind] = sheet;
    pages_->addWidget(sheet);
  };
  add(node::kMessages, new TMessagesSheet(*this));
  add(node::kSites, new TLinksSheet(*this));
  add(node::kQuestions, new TQuestionsSheet(*this));
  add(node::kMailbox, new TPOP3Sheet(*this));
  add(node::kUploadServer, new TFTPSheet(*this));
  add(node::kDialUp, new TDialUpSheet(*this));
  add(node::kSchedule, new TScheduleSheet(*this));
  add(node::kDocument, new TDocumentSheet(*this));
  add(node::kMessage, new TMessageSheet(*this));
  add(node::kLink, new TLinkSheet(*this));
  add(node::kQuestion, new TQuestionSheet(*this));
  add(node::kAnswers, new TAnswersSheet(*this));
  add(node::kAnswer, new TAnswerSheet(*this));
  pages_->setCurrentWidget(nothing_sheet_);
}

void TControlCenter::BuildTree() {
  tree_->clear();
  for (const TopLevelNode& top : kTopNodes) tree_->addTopLevelItem(node::Make(top.kind, QString::fromLatin1(top.text)));
  // Looks up the Schedule node, so it has to come after the loop.
  AddDocumentNodes(TopNode(node::kSchedule));
}

void TControlCenter::AddDocumentNodes(QTreeWidgetItem* schedule) {
  // No separator is added, so the program folder's path has to end in one.
  const QDir documents(QString::fromLocal8Bit(platform::ProgramFolder().c_str()) + QStringLiteral("Documents"));
  const QStringList files =
      documents.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  // Only the last extension is cut: "Read.Me.rtf" becomes "Read.Me".
  for (const QString& file : files) schedule->addChild(node::Make(node::kDocument, QFileInfo(file).completeBaseName()));
}

QTreeWidgetItem* TControlCenter::TopNode(node::Kind kind) const {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tree_->topLevelItem(i);
    if (node::KindOf(item) == kind) return item;
  }
  return nullptr;
}

TPropertySheet* TControlCenter::ShownSheet() const {
  return current_node_ == nullptr ? nothing_sheet_ : sheets_[node::KindOf(current_node_)];
}

TSetup& TControlCenter::Setup() const { return *program_.setup; }

std::string TControlCenter::DataFolder() const { return program_.setup->String("Data Directory"); }

QString TControlCenter::ExchangeText() const { return exchange_edit_->text(); }

void TControlCenter::CurrentItemChanged(QTreeWidgetItem* current) {
  // Nothing is left or entered when the tree has no current item, or when the selection returns to
  // the node already entered.
  if (current == nullptr || current == current_node_) return;
  TPropertySheet* shown = ShownSheet();
  if (current_node_ != nullptr) {
    // The old sheet saves while current_node_ still names its node. A false result means the user
    // keeps unsaved changes, and the switch is called off.
    if (!shown->Leave(current_node_)) {
      // Keeps the step back from being reported as another selection.
      const QSignalBlocker quiet(tree_);
      tree_->setCurrentItem(current_node_);  // the user stays on the node that kept its changes
      return;
    }
    shown->SetModified(false);
  }
  TPropertySheet* sheet = sheets_[node::KindOf(current)];
  pages_->setCurrentWidget(sheet);
  // Set before entering, so whatever the sheet asks of the control center while loading already
  // refers to the new node.
  current_node_ = current;
  sheet->Enter(current);
  sheet->SetModified(false);  // loading values is no change
}

bool TControlCenter::SelectNode(QTreeWidgetItem* node) {
  tree_->setCurrentItem(node);
  // The signal runs CurrentItemChanged before setCurrentItem returns, so this comparison tells
  // whether the old sheet let go. Callers must check it before they act on the node.
  return current_node_ == node;
}

void TControlCenter::ShowContextMenu(const QPoint& at) {
  // The node under the cursor is selected before its menu opens.
  if (QTreeWidgetItem* item = tree_->itemAt(at)) {
    // When the old sheet keeps the user, no menu opens, since it would act on a node other than
    // the one clicked.
    if (!SelectNode(item)) return;
  }
  // A click on empty space uses the menu of the sheet on show; a sheet without a menu opens none.
  if (QMenu* menu = ShownSheet()->PopupMenu()) menu->exec(tree_->viewport()->mapToGlobal(at));
}

void TControlCenter::Properties1Click() {
  if (current_node_ == nullptr || node::KindOf(current_node_) != node::kMessage) return;
  properties_->SetMessage(kForumName, static_cast<uint32_t>(node::DataOf(current_node_)));
  properties_->exec();
}

void TControlCenter::NewButtonClick() {
  if (current_node_ != nullptr) ShownSheet()->Command(current_node_, CommandSource::kNewButton);
}

void TControlCenter::TreeKey(int key) {
  if (current_node_ == nullptr) return;
  switch (key) {
    case Qt::Key_Insert:
      NewButtonClick();
      break;
    case Qt::Key_Delete:
      if (!label_editing_) ShownSheet()->Command(current_node_, CommandSource::kTree);
      break;
    case Qt::Key_F2:
      StartLabelEdit(current_node_);
      break;
  }
}

void TControlCenter::StartLabelEdit(QTreeWidgetItem* node) {
  // The sheet works on the selected node, so the node is selected first; if the sheet on show
  // refuses to be left, no edit begins.
  if (node != current_node_ && !SelectNode(node)) return;
  TPropertySheet* sheet = sheets_[node::KindOf(node)];
  // Filled before the test, so the sheet finds the present label there when it decides whether the
  // node may be renamed.
  exchange_edit_->setText(node->text(0));
  if (!sheet->RenameTest(node, CommandSource::kExchangeEdit)) return;
  tree_->editItem(node);
}

void TControlCenter::LabelEdited(QTreeWidgetItem* node, const QString& text) {
  exchange_edit_->setText(text);
  sheets_[node::KindOf(node)]->Command(node, CommandSource::kExchangeEdit);
  // Read back after the command, so the label becomes what the exchange edit holds then, which
  // need not be what the user typed.
  node->setText(0, exchange_edit_->text());
}

QTreeWidgetItem* TControlCenter::AddItemNode(QTreeWidgetItem* parent, node::Kind kind, const QString& label,
                                             int32_t index) {
  QTreeWidgetItem* item = node::Make(kind, label, index);
  // New items go to the top of their parent, which owns them from here on.
  parent->insertChild(0, item);
  return item;
}

QTreeWidgetItem* TControlCenter::AddMessageNode(const QString& subject, int32_t index, int32_t replied_to) {
  // An unknown message yields null like a 0 does, so a reply whose message has no node goes to the
  // top level.
  QTreeWidgetItem* parent = replied_to == 0 ? nullptr : message_nodes_.value(replied_to);
  if (parent == nullptr) parent = TopNode(node::kMessages);
  QTreeWidgetItem* item = AddItemNode(parent, node::kMessage, subject, index);
  RememberMessageNode(index, item);
  return item;
}

// Replies hang below the message they answer and are deleted with it, so the whole branch has to
// leave the map; an entry left behind would point at a deleted node.
void TControlCenter::ForgetMessageNodes(QTreeWidgetItem* node) {
  if (node::KindOf(node) == node::kMessage) message_nodes_.remove(node::DataOf(node));
  for (int i = 0; i < node->childCount(); ++i) ForgetMessageNodes(node->child(i));
}

void TControlCenter::DeleteContentNode(QTreeWidgetItem* node, const std::function<bool()>& remove) {
  QTreeWidgetItem* parent = node->parent();
  const int at = parent->indexOfChild(node);
  // Prefers the next item, then the previous one, then the container. Among three items, removing
  // the second selects the third, removing the third selects the second, and removing an only item
  // selects its parent.
  QTreeWidgetItem* neighbour = at + 1 < parent->childCount() ? parent->child(at + 1)
                               : at > 0                      ? parent->child(at - 1)
                                                             : parent;
  // In force only while the selection moves and the item is removed: a container entered in that
  // time still counts the doomed node.
  count_correction_ = -1;
  // The selection moves first, so the sheet lets go of the item before it is removed. If the user
  // stays, nothing is removed; if the removal fails, the node remains and the neighbour stays
  // selected.
  if (SelectNode(neighbour) && remove()) {
    ForgetMessageNodes(node);
    // Deleting the node also takes it out of its parent and deletes its children.
    delete node;
  }
  count_correction_ = 0;
}

void TControlCenter::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // a restore from the task bar, not a showing
  TPersistentState& state = *program_.state;
  // Nonzero once a position has been stored; until then the window opens where the system puts it.
  if (state.Integer("Settings Window") != 0) {
    move(state.Integer("Settings Window - Left"), state.Integer("Settings Window - Top"));
  }
  LoadContentNodes(*this);
}

void TControlCenter::done(int result) {
  if (current_node_ != nullptr) {
    // Returning before QDialog::done is what keeps the window open. The Close button and the title
    // bar's close both arrive here through reject.
    if (!ShownSheet()->Leave(current_node_)) return;  // unsaved changes kept: the window stays
    // Hiding the window may leave the same sheet a second time, from DropContentNodes; with the
    // flag cleared it counts as unmodified then.
    ShownSheet()->SetModified(false);
  }
  TPersistentState& state = *program_.state;
  state.Integer("Settings Window", 1);
  state.Integer("Settings Window - Left", x());
  state.Integer("Settings Window - Top", y());
  QDialog::done(result);
}

void TControlCenter::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (event->spontaneous()) return;  // minimized: the content stays
  DropContentNodes();
}

void TControlCenter::DropContentNodes() {
  for (node::Kind kind : {node::kMessages, node::kSites, node::kQuestions}) {
    QTreeWidgetItem* container = TopNode(kind);
    // Climbs from the current node to see whether it lies under this container. An answer gets
    // there through its answers node and its question, whose parent is the container. The
    // selection then moves to the container, so current_node_ does not point at a node deleted
    // below.
    for (QTreeWidgetItem* at = current_node_; at != nullptr; at = at->parent()) {
      if (at->parent() == container) {
        SelectNode(container);  // saved on the way, or dropped when the user chose so
        break;
      }
    }
    // The children are detached as a list first, so deleting them does not change what the loop
    // walks over.
    for (QTreeWidgetItem* child : container->takeChildren()) delete child;
  }
  // Its pointers lead to nodes just deleted; the next showing fills it again.
  message_nodes_.clear();
}
