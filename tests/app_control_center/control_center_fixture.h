// A control center over a data folder of its own: real stores in a
// temporary program folder, the boxes recorded instead of shown, and
// helpers to find nodes and fields and to read the content files back.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/control_center/control_center.h"
#include "app/program_context.h"
#include "tests/support/temp_dir.h"

class QLineEdit;
class QTreeWidgetItem;

// Texts in the failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace cctest {

class ControlCenterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes and shows the control center (as exec does, without waiting).
  TControlCenter& Open();
  // Hides it, as closing does (saving first), and makes it anew on the next
  // Open; false when it stayed open.
  bool Close();

  // The first node with this label, anywhere in the tree; fails the test
  // when there is none.
  QTreeWidgetItem* Node(const QString& label);
  QStringList Labels(QTreeWidgetItem* parent);
  template <class T>
  T* Field(const char* name) {
    T* found = center_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Selects and checks that the selection happened.
  void Select(QTreeWidgetItem* node);
  // The open label editor of the tree, or null.
  QLineEdit* LabelEditor();
  // Types a new label into the open editor and confirms it (Return), or
  // leaves the editor (Escape) keeping the label.
  void TypeLabel(const QString& text);
  void CancelLabelEdit();

  // The data folder, ending in "/".
  const std::string& Data() const { return data_; }
  // A value of message `index` of the forum (text, or the number as text).
  std::string MessageText(int32_t index, const char* key);
  std::string MessageBody(int32_t index);

  qvtest::TempDir program_folder_;
  std::string data_;
  ProgramContext program_;
  std::unique_ptr<TControlCenter> center_;
  std::vector<QString> errors_;
  std::vector<QString> questions_;
  bool keep_changes_ = true;
  AgentEngine engine_{};
};

}  // namespace cctest
