// The page preview: the "HTML" task once on a thread of its own while the
// window stays usable, then the list page opened; one content gate for
// previews and agent runs, so that no edit is dropped while a preview holds
// the content files: the user is asked instead. A preview thread is waited
// for before it goes.
#include <brontel/content.h>
#include <brontel/setup.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidgetItem>

#include <atomic>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "app/control_center/node_kinds.h"
#include "app/control_center/page_preview.h"
#include "tests/app_control_center/control_center_fixture.h"
#include "tests/app_support/qt_pump.h"
#include "tests/app_support/sample_content.h"
#include "tests/app_support/scripted_engine.h"

namespace cctest {
namespace {

using apptest::ScriptedEngine;
using apptest::ScriptedTask;

// Two flags hand control between the test and the task on the preview's thread: the task raises
// holding_ when it has the forum open, then spins until the test raises release_. In between, a
// test can check the window while the content is surely held. They are atomic because both threads
// use them.
class PreviewTest : public ControlCenterTest {
 protected:
  void SetUp() override {
    ControlCenterTest::SetUp();
    // The task writes this same file name and the tests pass it to Start, so all three have to
    // agree.
    program_.setup->String("HTML File - Message list", "qv_messages.htm");
    TForum* forum = _CreateForum("Message forum", Data().c_str());
    index_ = apptest::AddMessage(forum, "Meeting", "a@example.org", "old text\r\n");
    _CloseForum(forum);
    // The page generator holds the forum file open while it works, until
    // the test lets it finish.
    ScriptedEngine::Get().Script("HTML", [this](ScriptedTask&) {
      TForum* held = _OpenForum("Message forum", Data().c_str());
      // Raised only after the open call has returned; raised earlier, a test could go on before
      // the file is held.
      holding_ = true;
      while (!release_) std::this_thread::yield();
      // The forum is closed before the task ends, so a save that follows the preview finds it
      // free.
      _CloseForum(held);
      qvtest::WriteFile(program_folder_.File("HTML Cache/qv_messages.htm"), "<html></html>");
      return 1;
    });
  }
  void TearDown() override {
    // A test that stops at a failed assertion may leave the task spinning. The base class then
    // destroys the window, which waits for that thread and would never return without this.
    release_ = true;
    ControlCenterTest::TearDown();
  }
  void StartPreview() {
    Open();
    // Set before the click, so the finished page is only recorded and nothing outside the test is
    // started.
    center_->Preview().SetPageOpener([this](const QString& path) { opened_.push_back(path); });
    Select(center_->TopNode(node::kMessages));
    Field<QPushButton>("ViewMessagesListHTMLFile")->click();
    ASSERT_TRUE(apptest::PumpUntil([this] { return holding_.load(); }, 10000));
  }
  void FinishPreview() {
    release_ = true;
    // Events are handled while waiting, so the window can take note of the finished thread and
    // open its page.
    ASSERT_TRUE(apptest::PumpUntil([this] { return !center_->Preview().Running(); }, 10000));
  }

  int32_t index_ = 0;
  std::atomic<bool> holding_{false};
  std::atomic<bool> release_{false};
  std::vector<QString> opened_;
};

TEST_F(PreviewTest, GeneratesThePagesOnItsOwnThreadThenOpensTheListPage) {
  StartPreview();
  EXPECT_TRUE(center_->Preview().Running());
  EXPECT_EQ(program_.content_gate.Holder(), ContentUser::kPreview);
  EXPECT_FALSE(Field<QPushButton>("ViewMessagesListHTMLFile")->isEnabled());
  EXPECT_FALSE(Field<QLineEdit>("MessagesListHTMLFilenameEdit")->isEnabled());
  Select(center_->TopNode(node::kSites));  // the window stays usable
  EXPECT_FALSE(Field<QPushButton>("ViewLinksListHTMLFile")->isEnabled()) << "every View waits";
  FinishPreview();

  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], QString::fromStdString(program_folder_.File("HTML Cache/qv_messages.htm")));
  EXPECT_FALSE(program_.content_gate.Busy());
  // After the preview a View button depends on its check box again, so the two are compared
  // instead of expecting the button to be enabled.
  EXPECT_TRUE(Field<QPushButton>("ViewLinksListHTMLFile")->isEnabled() ==
              Field<QCheckBox>("CreateLinksListHTMLFileCheckBox")->isChecked());
  // One preview is one full engine session: the task is created, run and destroyed once between
  // the start and the end of the engine.
  EXPECT_EQ(ScriptedEngine::Get().Log(),
            (std::vector<std::string>{"initialize", "create HTML", "run HTML", "destroy HTML", "uninitialize"}));
}

TEST_F(PreviewTest, ASecondPreviewOrARunWaitsForTheFirst) {
  StartPreview();
  EXPECT_FALSE(center_->Preview().Start(QStringLiteral("qv_messages.htm")));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "The pages of the last preview are still being generated.");
  EXPECT_FALSE(program_.content_gate.TryEnter(ContentUser::kAgentRun)) << "no agent run meanwhile";
  FinishPreview();
  // The test enters the gate in the agent's place, so no real run is needed to see the preview
  // refused, and it must leave the gate itself afterwards.
  EXPECT_TRUE(program_.content_gate.TryEnter(ContentUser::kAgentRun));
  EXPECT_FALSE(center_->Preview().Start(QStringLiteral("qv_messages.htm")));
  EXPECT_EQ(errors_.back(), "The agent is running; preview the pages when it has finished.");
  program_.content_gate.Leave();
  // Only the first preview opened a page; the two refused starts added none.
  EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(PreviewTest, AnEditTheContentCannotTakeIsKeptWhenTheUserStays) {
  StartPreview();
  Select(Node("Meeting"));  // the sheet cannot read the held file: nothing can be typed
  EXPECT_FALSE(center_->ShownSheet()->isEnabled());
  FinishPreview();

  // The sheet was disabled when its read failed, so the message is left and selected again to have
  // it read now that the file is free.
  Select(center_->TopNode(node::kMessages));
  Select(Node("Meeting"));
  ASSERT_TRUE(center_->ShownSheet()->isEnabled());
  Field<QPlainTextEdit>("MessageTextMemo")->setPlainText("new text");
  // Both flags still stand from the first preview and must be lowered before the second starts.
  // With holding_ left true the wait below would end at once, and with release_ left true the task
  // would not hold the file.
  release_ = false;
  holding_ = false;
  center_->Preview().Start(QStringLiteral("qv_messages.htm"));  // a preview starts meanwhile
  ASSERT_TRUE(apptest::PumpUntil([this] { return holding_.load(); }, 10000));

  keep_changes_ = true;
  // Called directly because the Select helper would fail the test on a refusal, which is the
  // expected result here.
  EXPECT_FALSE(center_->SelectNode(center_->TopNode(node::kSites)));
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_TRUE(questions_[0].startsWith("Cannot save the message \"Meeting\"")) << questions_[0].toStdString();
  EXPECT_EQ(center_->CurrentNode(), Node("Meeting")) << "the user stays on the message";
  EXPECT_EQ(Field<QPlainTextEdit>("MessageTextMemo")->toPlainText(), "new text");
  // Closing goes through the same save and asks again, which makes the second question.
  EXPECT_FALSE(Close()) << "closing does not drop it either";
  EXPECT_EQ(questions_.size(), 2u);

  FinishPreview();
  // The edit survived both refusals in the sheet, so the same selection now saves it without
  // another question.
  EXPECT_TRUE(center_->SelectNode(center_->TopNode(node::kSites)));
  EXPECT_EQ(MessageBody(index_), "new text\r\n");
}

TEST_F(PreviewTest, TheUserMayDiscardAnEditTheContentCannotTake) {
  Open();
  Select(Node("Meeting"));
  // The node is kept by pointer because its label changes below and would no longer be found by
  // its old text.
  QTreeWidgetItem* meeting = center_->CurrentNode();
  Field<QPlainTextEdit>("MessageTextMemo")->setPlainText("thrown away");
  Field<QLineEdit>("MessageSubjectEdit")->setText("Renamed");
  EXPECT_EQ(meeting->text(0), "Renamed");
  center_->Preview().SetPageOpener([](const QString&) {});
  center_->Preview().Start(QStringLiteral("qv_messages.htm"));
  ASSERT_TRUE(apptest::PumpUntil([this] { return holding_.load(); }, 10000));
  // With this answer the selection goes through and the edit is dropped. The label had already
  // followed the typed subject, so it must be set back to the stored one.
  keep_changes_ = false;
  EXPECT_TRUE(center_->SelectNode(center_->TopNode(node::kSites)));
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_EQ(meeting->text(0), "Meeting") << "the label shows what stays stored";
  FinishPreview();
  EXPECT_EQ(MessageBody(index_), "old text\r\n");
  EXPECT_EQ(MessageText(index_, "SUBJECT"), "Meeting");
}

TEST_F(PreviewTest, TheWindowGoesOnlyAfterItsPreviewThread) {
  StartPreview();
  // The reset below blocks this thread until the task returns, so another thread has to release
  // it. The delay lets the reset begin while the task still holds the file.
  std::thread releaser([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    release_ = true;
  });
  center_->hide();
  center_.reset();  // waits for the preview's task to return
  // A thread object that is destroyed before it is joined ends the whole program.
  releaser.join();
  EXPECT_EQ(ScriptedEngine::Get().Log().back(), "uninitialize");
  EXPECT_FALSE(program_.content_gate.Busy());
  EXPECT_TRUE(opened_.empty()) << "no page opens for a window that is gone";
}

}  // namespace
}  // namespace cctest
