// The sheets of the three content containers: how many items the
// container holds, the list pages made of it, and New, which adds an item.
#pragma once

#include <memory>
#include <vector>

#include "app/control_center/list_page_row.h"
#include "app/control_center/property_sheet.h"

class QFormLayout;

class TContainerSheet : public TPropertySheet {
 public:
  void Enter(QTreeWidgetItem* node) override;
  bool Leave(QTreeWidgetItem* node) override;
  void Command(QTreeWidgetItem* node, CommandSource source) override;

 protected:
  TContainerSheet(TControlCenter& center, const char* name, const char* count_label, const char* count_name);
  void AddListPage(const QString& label, const char* key, const char* default_name, const char* box_name,
                   const char* field_name, const char* view_name);
  virtual void NewItem() = 0;

 private:
  QFormLayout* form_;
  QLineEdit* count_;
  std::vector<std::unique_ptr<ListPageRow>> pages_;
};

class TMessagesSheet : public TContainerSheet {
 public:
  explicit TMessagesSheet(TControlCenter& center);

 protected:
  void NewItem() override;
};

class TLinksSheet : public TContainerSheet {
 public:
  explicit TLinksSheet(TControlCenter& center);

 protected:
  void NewItem() override;
};

class TQuestionsSheet : public TContainerSheet {
 public:
  explicit TQuestionsSheet(TControlCenter& center);

 protected:
  void NewItem() override;
};

// A settings group's sheet: its heading. Its fields come with the settings
// sheets.
class TSettingsGroupSheet : public TPropertySheet {
 public:
  TSettingsGroupSheet(TControlCenter& center, const char* name, const char* heading);
};
