/*
 * Builds a control center over real setup, state and content files in a temporary folder and
 * drives it through its tree and fields as a user would. SetUp prepares the folder, the stores and
 * the scripted engine; Open creates the window on first use, so a test can add content before it.
 * Error and question boxes are replaced by callbacks that record their text, and the question is
 * answered with keep_changes_. MessageText and MessageBody open the forum afresh, so they report
 * what was saved and not what the window shows.
 */
#include "tests/app_control_center/control_center_fixture.h"

#include <brontel/content.h>
#include <brontel/setup.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "tests/app_support/qt_pump.h"
#include "tests/app_support/scripted_engine.h"

namespace cctest {

void ControlCenterTest::SetUp() {
  apptest::EnsureApplication();
  apptest::ScriptedEngine::Get().Reset();
  engine_ = apptest::ScriptedEngine::Get().Calls();
  setenv("QUORVANE_PROGRAM_DIR", program_folder_.path().c_str(), 1);
  // The closing slash is part of the value: the setup entry and the forum calls below get the
  // directory in this form.
  data_ = program_folder_.File("Data") + "/";
  mkdir(data_.c_str(), 0755);
  mkdir(program_folder_.File("HTML Cache").c_str(), 0755);
  program_.setup = _OpenSetup("setup.ini");
  program_.state = _OpenPersistentState("state.ini");
  program_.setup->String("Data Directory", data_.c_str());
  program_.setup->String("Local directory", (program_folder_.File("HTML Cache") + "/").c_str());
  program_.setup->String("E-mail Address", "club@example.org");
}

void ControlCenterTest::TearDown() {
  if (center_ != nullptr && center_->isVisible()) center_->hide();
  // The window was built from program_, so it goes before the stores in program_ are closed.
  center_.reset();
  _CloseSetup(program_.setup);
  _ClosePersistentState(program_.state);
  unsetenv("QUORVANE_PROGRAM_DIR");
  apptest::ScriptedEngine::Get().Reset();
}

TControlCenter& ControlCenterTest::Open() {
  // Later calls show the existing window again, with its nodes and sheets as they were, unless a
  // test has reset center_.
  if (center_ == nullptr) {
    center_ = std::make_unique<TControlCenter>(program_, engine_);
    center_->SetBoxes(ControlCenterBoxes{[this](const QString& text) { errors_.push_back(text); },
                                         [this](const QString& text) {
                                           questions_.push_back(text);
                                           return keep_changes_;
                                         }});
  }
  center_->show();
  QCoreApplication::processEvents();
  return *center_;
}

bool ControlCenterTest::Close() {
  // The window stays visible when an edit cannot be saved and the question is answered with
  // keep_changes_ true.
  center_->reject();
  QCoreApplication::processEvents();
  return !center_->isVisible();
}

QTreeWidgetItem* ControlCenterTest::Node(const QString& label) {
  const auto found = center_->Tree()->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
  EXPECT_FALSE(found.isEmpty()) << label.toStdString();
  return found.isEmpty() ? nullptr : found.first();
}

QStringList ControlCenterTest::Labels(QTreeWidgetItem* parent) {
  QStringList labels;
  for (int i = 0; i < parent->childCount(); ++i) labels << parent->child(i)->text(0);
  return labels;
}

void ControlCenterTest::Select(QTreeWidgetItem* node) {
  ASSERT_NE(node, nullptr);
  // SelectNode returns false when the current sheet holds an edit it cannot save; tests that
  // expect this call SelectNode themselves.
  ASSERT_TRUE(center_->SelectNode(node)) << node->text(0).toStdString();
}

QLineEdit* ControlCenterTest::LabelEditor() {
  // An item view makes its open editor a child of the viewport, so no other line edit of the
  // window is found here.
  return center_->Tree()->viewport()->findChild<QLineEdit*>();
}

void ControlCenterTest::TypeLabel(const QString& text) {
  QLineEdit* editor = LabelEditor();
  ASSERT_NE(editor, nullptr) << "no label is being edited";
  editor->clear();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  // processEvents leaves deferred deletions waiting, so without this the closed editor could still
  // be found by LabelEditor.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ControlCenterTest::CancelLabelEdit() {
  if (QLineEdit* editor = LabelEditor()) QTest::keyClick(editor, Qt::Key_Escape);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string ControlCenterTest::MessageText(int32_t index, const char* key) {
  TForum* forum = _OpenForum("Message forum", data_.c_str());
  if (forum == nullptr) return "(no forum)";
  TMail* message = _OpenMessage(index, forum);
  std::string value = message == nullptr ? "(no message)" : message->String(key);
  _CloseMessage(message);
  _CloseForum(forum);
  return value;
}

std::string ControlCenterTest::MessageBody(int32_t index) {
  TForum* forum = _OpenForum("Message forum", data_.c_str());
  if (forum == nullptr) return "(no forum)";
  TMail* message = _OpenMessage(index, forum);
  // Stays empty when the message cannot be opened, so that case looks the same as a message
  // without text.
  std::string body;
  if (message != nullptr) {
    body.resize(static_cast<size_t>(message->ContentSize()));
    message->Seek(0);
    message->Read(body.data(), static_cast<int32_t>(body.size()));
  }
  _CloseMessage(message);
  _CloseForum(forum);
  return body;
}

}  // namespace cctest
