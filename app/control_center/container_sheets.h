// The sheets of the three content containers: how many items the
// container holds, the settings that go with it, the list pages made of it,
// and New, which adds an item. Entering loads the settings; leaving a
// modified sheet saves them all.
#pragma once

#include <memory>
#include <vector>

#include "app/control_center/list_page_row.h"
#include "app/control_center/property_sheet.h"
#include "app/control_center/setting_fields.h"

class QFormLayout;
class QSpinBox;

class TContainerSheet : public TPropertySheet {
 public:
  void Enter(QTreeWidgetItem* node) override;
  bool Leave(QTreeWidgetItem* node) override;
  void Command(QTreeWidgetItem* node, CommandSource source) override;

 protected:
  TContainerSheet(TControlCenter& center, const char* name, const char* count_label, const char* count_name);
  void AddListPage(const QString& label, const char* key, const char* default_name, const char* box_name,
                   const char* field_name, const char* view_name);
  // A box of a flag setting.
  void AddFlag(const char* name, const QString& text, const char* key);
  QFormLayout* Form() const { return form_; }
  virtual void NewItem() = 0;
  // What a container loads and saves beyond its flags and pages.
  virtual void Load() {}
  virtual void Save() {}

 private:
  QFormLayout* form_;
  SettingFields fields_;
  QLineEdit* count_;
  std::vector<std::unique_ptr<ListPageRow>> pages_;
};

// Also the forum's "Max Message Count" (5 to 9999) and whether mailed
// attachments are kept. A forum that cannot be opened keeps the limit shown
// last, and the limit is not saved.
class TMessagesSheet : public TContainerSheet {
 public:
  explicit TMessagesSheet(TControlCenter& center);

 protected:
  void NewItem() override;
  void Load() override;
  void Save() override;

 private:
  QSpinBox* limit_;
  bool forum_read_ = false;
};

class TLinksSheet : public TContainerSheet {
 public:
  explicit TLinksSheet(TControlCenter& center);

 protected:
  void NewItem() override;
};

// Also whether the voters' addresses are kept.
class TQuestionsSheet : public TContainerSheet {
 public:
  explicit TQuestionsSheet(TControlCenter& center);

 protected:
  void NewItem() override;
};
