/*
 * Loads the rich-text file named after the entered node into a read-only viewer, and lets the user
 * search, print or open it. Enter keeps the node's label in name_, from which opening builds its
 * path and printing takes its job title, so both follow the node entered last. The popup menu and
 * the key filter lead to the same three methods. The find dialog only gathers input; FindText
 * keeps its place in the viewer's own text cursor.
 */
#include "app/control_center/document_sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "app/control_center/control_center.h"
#include "app/control_center/rtf_reader.h"
#include "app/control_center/shell_open.h"
#include "platform/program_folder.h"

namespace {

// A search covers this many characters from where it starts.
constexpr int kSearchSpan = 100000;

// The hourglass while a document loads, on every way out.
struct WaitCursor {
  // Qt stacks override cursors, so each one set here needs the matching restore in the destructor.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TDocumentSheet::TDocumentSheet(TControlCenter& center) : TPropertySheet(center) {
  setObjectName(QStringLiteral("DocumentSheet"));
  viewer_ = new QTextEdit(this);
  viewer_->setObjectName(QStringLiteral("DocumentRichEdit"));
  viewer_->setReadOnly(true);
  viewer_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Key presses reach the viewer, not the sheet, so the sheet has to watch them from here.
  viewer_->installEventFilter(this);
  viewer_->setContextMenuPolicy(Qt::CustomContextMenu);

  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("DocumentPopupMenu"));
  menu->addAction(QStringLiteral("&Open"), this, [this] { OpenDocumentFile(); });
  menu->addAction(QStringLiteral("&Find"), this, [this] { ShowFindDialog(); });
  menu->addAction(QStringLiteral("&Print"), this, [this] { PrintDocument(); });
  // The position arrives in the viewport's coordinates, hence the mapping through the viewport
  // rather than the viewer.
  connect(viewer_, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& at) { menu->exec(viewer_->viewport()->mapToGlobal(at)); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(viewer_);
}

// The folder and "Documents/" are joined as they stand, so ProgramFolder must end in a separator.
// A node labelled "Guide" gives "Documents/Guide.rtf" below it.
QString TDocumentSheet::DocumentPath(const QString& name) {
  return QString::fromLocal8Bit(platform::ProgramFolder().c_str()) + QStringLiteral("Documents/") + name +
         QStringLiteral(".rtf");
}

void TDocumentSheet::Enter(QTreeWidgetItem* node) {
  name_ = node->text(0);
  QString error;
  bool loaded = false;
  {
    // The inner block ends the hourglass before the error box below opens.
    const WaitCursor hourglass;
    loaded = LoadRichTextFile(DocumentPath(name_), *viewer_->document(), &error);
  }
  if (!loaded) {
    // Without this, text of the document shown before could stay under the new node's name.
    viewer_->clear();
    Center().ShowError(error);
  }
}

bool TDocumentSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewer_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tests for Ctrl among the modifiers, so Ctrl+Shift+F works too. Returning true keeps the key
    // from the viewer; other keys go on to it.
    if (key->modifiers() & Qt::ControlModifier) {
      switch (key->key()) {
        case Qt::Key_F:
          ShowFindDialog();
          return true;
        case Qt::Key_O:
          OpenDocumentFile();
          return true;
        case Qt::Key_P:
          PrintDocument();
          return true;
      }
    }
  }
  return TPropertySheet::eventFilter(watched, event);
}

void TDocumentSheet::OpenDocumentFile() {
  ShellOpenFile(DocumentPath(name_), [this](const QString& text) { Center().ShowError(text); });
}

void TDocumentSheet::PrintDocument() {
  QPrinter printer;
  printer.setDocName(name_);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) viewer_->print(&printer);
}

void TDocumentSheet::ShowFindDialog() {
  // Built on first use and then only hidden, so the search text and options survive until the next
  // opening.
  if (find_dialog_ == nullptr) {
    find_dialog_ = new QDialog(this);
    find_dialog_->setObjectName(QStringLiteral("FindDialog"));
    find_dialog_->setWindowTitle(QStringLiteral("Find"));
    find_text_ = new QLineEdit(find_dialog_);
    match_case_ = new QCheckBox(QStringLiteral("Match &case"), find_dialog_);
    whole_words_ = new QCheckBox(QStringLiteral("Match &whole word only"), find_dialog_);
    auto* buttons = new QDialogButtonBox(find_dialog_);
    QPushButton* find_next = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::AcceptRole);
    find_next->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    auto* form = new QFormLayout(find_dialog_);
    form->addRow(QStringLiteral("Fi&nd what:"), find_text_);
    form->addRow(match_case_);
    form->addRow(whole_words_);
    form->addRow(buttons);
    // The click only searches and nothing closes the dialog, so repeated clicks step from match to
    // match.
    connect(find_next, &QPushButton::clicked, this,
            [this] { FindText(find_text_->text(), match_case_->isChecked(), whole_words_->isChecked()); });
    connect(buttons, &QDialogButtonBox::rejected, find_dialog_, &QDialog::hide);
  }
  find_dialog_->show();
  // The dialog is not modal and may already be open behind another window.
  find_dialog_->raise();
  find_dialog_->activateWindow();
}

bool TDocumentSheet::FindText(const QString& text, bool match_case, bool whole_words) {
  QTextDocument::FindFlags flags;
  if (match_case) flags |= QTextDocument::FindCaseSensitively;
  if (whole_words) flags |= QTextDocument::FindWholeWords;
  QTextDocument* document = viewer_->document();
  // Starting at the selection's end skips the match found last, which is still selected.
  const int from = viewer_->textCursor().selectionEnd();
  QTextCursor found = document->find(text, from, flags);
  // With the caret at 150000, a match ending at 240000 is taken (90000 away), while one ending at
  // 260000 counts as too far and the search restarts at 0.
  if (found.isNull() || found.selectionEnd() - from > kSearchSpan) {
    found = document->find(text, 0, flags);
    // Measured from the start this time. A null cursor reports -1 here, passes this test and is
    // caught below.
    if (found.selectionEnd() > kSearchSpan) found = QTextCursor();
  }
  if (text.isEmpty() || found.isNull()) {
    QTextCursor start(document);
    viewer_->setTextCursor(start);
    return false;
  }
  viewer_->setTextCursor(found);
  return true;
}
