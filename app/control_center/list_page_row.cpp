/*
 * Ties a check box, a name field and a View button to one setting that holds both the choice and
 * the page name. Load splits the setting into box and field, Save joins them again, and Follow
 * sets what is enabled after a load, a click or a change of the preview.
 */
#include "app/control_center/list_page_row.h"

#include <brontel/setup.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/control_center/control_center.h"
#include "app/control_center/page_preview.h"
#include "app/text_convert.h"

ListPageRow::ListPageRow(TControlCenter& center, TPropertySheet& sheet, QFormLayout* form, const QString& label,
                         const char* key, const char* default_name, const char* box_name,
                         const char* field_name, const char* view_name)
    : center_(center), key_(key), default_name_(default_name) {
  create_ = new QCheckBox(QStringLiteral("Create"), &sheet);
  create_->setObjectName(QString::fromLatin1(box_name));
  name_ = new QLineEdit(&sheet);
  name_->setObjectName(QString::fromLatin1(field_name));
  view_ = new QPushButton(QStringLiteral("&View"), &sheet);
  view_->setObjectName(QString::fromLatin1(view_name));
  view_->setAutoDefault(false);
  // The caption above, the row under it: page names need the width.
  auto* row = new QHBoxLayout;
  row->addWidget(create_);
  row->addWidget(name_, 1);
  row->addWidget(view_);
  form->addRow(new QLabel(label, &sheet));
  form->addRow(row);

  // clicked and textEdited come from the user only; setChecked and setText in Load do not emit
  // them, so loading does not mark the sheet modified.
  QObject::connect(create_, &QCheckBox::clicked, &sheet, [this, &sheet] {
    sheet.SetModified(true);
    Follow();
  });
  QObject::connect(name_, &QLineEdit::textEdited, &sheet, [&sheet] { sheet.SetModified(true); });
  QObject::connect(view_, &QPushButton::clicked, &sheet, [this] { center_.Preview().Start(name_->text()); });
  // The watcher keeps this pointer, so the row must stay alive and in place as long as the preview
  // may call it.
  center.Preview().AddWatcher([this] { Follow(); });
}

void ListPageRow::Follow() {
  const bool made = create_->isChecked();
  const bool previewing = center_.Preview().Running();
  name_->setEnabled(made && !previewing);
  view_->setEnabled(made && !previewing);
}

void ListPageRow::Load() {
  const QString setting = FromCp1252(center_.Setup().String(key_));
  create_->setChecked(!setting.isEmpty());
  // The default name is only shown here; Save writes it once "Create" is checked.
  name_->setText(setting.isEmpty() ? QString::fromLatin1(default_name_) : setting);
  Follow();
}

bool ListPageRow::Save() {
  // The converted name is a temporary that lives until the whole call is done, so its c_str()
  // stays valid for the store.
  return center_.Setup().String(key_, create_->isChecked() ? ToCp1252(name_->text()).c_str() : "") == 1;
}
