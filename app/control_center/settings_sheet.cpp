/*
 * Builds a sheet as a heading over a form and binds each added field to a setting key. Entering
 * fills the bound fields first and then whatever the derived sheet loads; leaving stores them in
 * the same order, but only after a change. Placeholders are removed before either step and set
 * again only once loading is done.
 */
#include "app/control_center/settings_sheet.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/control_center/control_center.h"
#include "app/control_center/field_hints.h"

TSettingsSheet::TSettingsSheet(TControlCenter& center, const char* name, const QString& heading)
    : TPropertySheet(center) {
  setObjectName(QString::fromLatin1(name));
  auto* title = new QLabel(heading, this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  form_ = new QFormLayout;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(form_);
  // The stretch takes the spare height, so the rows stay together at the top.
  layout->addStretch();
}

QLineEdit* TSettingsSheet::AddText(const char* name, const QString& label, const QString& hint, const char* key,
                                   bool masked) {
  QLineEdit* field = AddEdit(form_, name, label, hint);
  if (masked) field->setEchoMode(QLineEdit::Password);
  WatchEdit(field);
  fields_.AddText(field, key);
  return field;
}

QCheckBox* TSettingsSheet::AddFlag(const char* name, const QString& text, const char* key, bool inverted) {
  auto* box = new QCheckBox(text, this);
  box->setObjectName(QString::fromLatin1(name));
  form_->addRow(box);
  WatchCheckBox(box);
  fields_.AddFlag(box, key, inverted);
  return box;
}

void TSettingsSheet::AddNote(const QString& note) {
  auto* label = new QLabel(note, this);
  QFont small = label->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  label->setFont(small);
  label->setWordWrap(true);
  form_->addRow(QString(), label);
}

void TSettingsSheet::Enter(QTreeWidgetItem*) {
  RemovePlaceholders(this);
  fields_.Load(Center().Setup());
  Load();
  ShowPlaceholders(this);
  Loaded();
}

bool TSettingsSheet::Leave(QTreeWidgetItem*) {
  RemovePlaceholders(this);
  if (Modified()) {
    // Refused keys do not stop the leaving: the derived sheet's Save still runs and the result is
    // true.
    TellRefused(fields_.Save(Center().Setup()));
    Save();
  }
  return true;
}
