/*
 * Gives the sheets their common base: protocol defaults that do nothing, builders for labelled
 * edits, and watchers that turn a widget's signals into the modified flag. The watchers of edits
 * and memos also fire when code sets the text, so loading a sheet can set the flag and it has to
 * be cleared afterwards.
 */
#include "app/control_center/property_sheet.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidgetItem>

#include "app/control_center/control_center.h"
#include "app/control_center/field_hints.h"

TPropertySheet::TPropertySheet(TControlCenter& center) : center_(center) {}

void TPropertySheet::Enter(QTreeWidgetItem*) {}

bool TPropertySheet::Leave(QTreeWidgetItem*) { return true; }

void TPropertySheet::Command(QTreeWidgetItem*, CommandSource) {}

bool TPropertySheet::RenameTest(QTreeWidgetItem*, CommandSource) { return false; }

QLineEdit* TPropertySheet::AddEdit(QFormLayout* form, const char* name, const QString& label,
                                   const QString& hint) {
  auto* field = new QLineEdit(this);
  field->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) SetHint(field, hint);
  form->addRow(label, field);
  return field;
}

QLineEdit* TPropertySheet::AddShownValue(QFormLayout* form, const char* name, const QString& label) {
  QLineEdit* field = AddEdit(form, name, label, QString());
  field->setReadOnly(true);
  // As wide as ten digits in the sheet's font.
  field->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
  return field;
}

void TPropertySheet::WatchEdit(QLineEdit* field) {
  connect(field, &QLineEdit::textChanged, this, [this, field] {
    if (!ShowsPlaceholder(field)) modified_ = true;
  });
}

void TPropertySheet::WatchNameEdit(QLineEdit* field) {
  connect(field, &QLineEdit::textChanged, this, [this, field](const QString& text) {
    if (ShowsPlaceholder(field)) return;
    modified_ = true;
    // There may be no current node; the sheet is marked modified all the same.
    if (QTreeWidgetItem* node = center_.CurrentNode()) node->setText(0, text);
  });
}

namespace {
constexpr char kMemoChanged[] = "qvMemoChanged";
}  // namespace

// The memo carries a flag of its own, because modified_ cannot tell which field of the sheet was
// changed.
void TPropertySheet::WatchMemo(QPlainTextEdit* memo) {
  connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
    modified_ = true;
    memo->setProperty(kMemoChanged, true);
  });
}

// A memo that was never changed has no such property; the invalid value reads as false.
bool TPropertySheet::MemoChanged(const QPlainTextEdit* memo) { return memo->property(kMemoChanged).toBool(); }

void TPropertySheet::ClearMemoChanged(QPlainTextEdit* memo) { memo->setProperty(kMemoChanged, false); }

void TPropertySheet::WatchCheckBox(QCheckBox* box) {
  // Unlike toggled, clicked is not emitted by setChecked, so loading a box does not mark the
  // sheet.
  connect(box, &QCheckBox::clicked, this, [this] { modified_ = true; });
}

void TPropertySheet::TakeNewName(QLineEdit* name_field) {
  // Goes first, because the name watcher ignores changes while the placeholder shows.
  RemovePlaceholder(name_field);
  name_field->setText(center_.ExchangeText());
}

bool TPropertySheet::KeepUnsavedChanges(const QString& item) {
  return center_.Ask(QStringLiteral("Cannot save ") + item +
                     QStringLiteral(": its content file is in use, perhaps by the page preview.\n\n"
                                    "Stay here to save the changes when you leave it again, "
                                    "or discard them?"));
}

void TPropertySheet::TellRefused(const std::vector<const char*>& keys) {
  for (const char* key : keys) {
    center_.ShowError(QStringLiteral("Cannot save the setting \"") + QString::fromLatin1(key) +
                      QStringLiteral("\": the settings file does not take this value."));
  }
}
