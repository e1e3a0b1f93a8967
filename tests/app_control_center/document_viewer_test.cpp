// The reference-document viewer: a document of the Documents folder shown
// when its node is selected, the find dialog's search with its wrap, the
// keys, and the error for a document that went missing.
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidgetItem>

#include "app/control_center/document_sheet.h"
#include "app/control_center/node_kinds.h"
#include "app/control_center/shell_open.h"
#include "tests/app_control_center/control_center_fixture.h"

namespace cctest {
namespace {

class DocumentViewerTest : public ControlCenterTest {
 protected:
  void SetUp() override {
    ControlCenterTest::SetUp();
    // The folder and its document are made before a test calls Open, so the tree has a "Guide"
    // node from the start.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(program_folder_.File("Documents"))));
    // The search counts below rest on this text: "Runs" stands twice, "runs" once as a word and
    // once inside "reruns".
    qvtest::WriteFile(program_folder_.File("Documents/Guide.rtf"),
                      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0 "
                      "{\\b Runs} start on a schedule.\\par The unique word is here.\\par "
                      "Runs and more runs, and reruns.\\par}");
  }
  TDocumentSheet* Viewer() { return static_cast<TDocumentSheet*>(center_->SheetOf(node::kDocument)); }
  QString Selected() { return Viewer()->Viewer()->textCursor().selectedText(); }
  // The start of the selection tells one match from another when the selected text is the same.
  int At() { return Viewer()->Viewer()->textCursor().selectionStart(); }
};

TEST_F(DocumentViewerTest, ShowsTheDocumentOfTheNode) {
  Open();
  Select(Node("Guide"));
  EXPECT_EQ(center_->ShownSheet(), Viewer());
  EXPECT_TRUE(Viewer()->Viewer()->isReadOnly());
  EXPECT_EQ(Viewer()->Viewer()->toPlainText(),
            "Runs start on a schedule.\nThe unique word is here.\nRuns and more runs, and reruns.");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DocumentViewerTest, FindWrapsAroundAndEndsWithoutSelectionWhenNothingMatches) {
  Open();
  Select(Node("Guide"));
  ASSERT_TRUE(Viewer()->FindText("unique", false, false));
  EXPECT_EQ(Selected(), "unique");
  const int first = At();
  // The only match is already selected, so the search has to pass the end and start again from the
  // top to find it.
  ASSERT_TRUE(Viewer()->FindText("unique", false, false)) << "found again after wrapping";
  EXPECT_EQ(At(), first);

  // A failed search also drops the old selection and puts the cursor at the start, which the next
  // two checks show.
  EXPECT_FALSE(Viewer()->FindText("absent", false, false));
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(At(), 0);

  struct Case {
    const char* text;
    bool match_case, whole_words;
    int matches;  // distinct places found in turn
  };
  // For "runs", ignoring case finds all four places; matching case leaves "runs" and "reruns",
  // which makes 2; whole words leave out "reruns", which makes 3.
  const Case cases[] = {{"runs", false, false, 4}, {"runs", true, false, 2}, {"runs", false, true, 3},
                        {"Runs", true, true, 2},   {"niqu", false, true, 0}, {"niqu", false, false, 1}};
  for (const Case& c : cases) {
    Viewer()->Viewer()->moveCursor(QTextCursor::Start);
    // A search that wraps does not fail once there is a match, so the loop ends when a place comes
    // back. With "Runs", the third find returns to the first place and two are counted.
    QList<int> places;
    while (Viewer()->FindText(c.text, c.match_case, c.whole_words) && !places.contains(At())) places << At();
    EXPECT_EQ(places.size(), c.matches) << c.text << " case " << c.match_case << " words " << c.whole_words;
  }
}

TEST_F(DocumentViewerTest, CtrlFOpensTheFindDialog) {
  Open();
  Select(Node("Guide"));
  QTest::keyClick(Viewer()->Viewer(), Qt::Key_F, Qt::ControlModifier);
  // The dialog belongs to the sheet and is looked up by its object name, which must stay the same
  // for this test.
  auto* dialog = Viewer()->findChild<QDialog*>(QStringLiteral("FindDialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  dialog->hide();
}

TEST_F(DocumentViewerTest, AMissingDocumentLeavesTheViewerEmptyWithAnError) {
  Open();
  // Removed after Open, so the node is still in the tree and the loss shows only when the document
  // is read on selection.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(program_folder_.File("Documents/Guide.rtf"))));
  Select(Node("Guide"));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(errors_[0].contains("Guide.rtf")) << errors_[0].toStdString();
  EXPECT_TRUE(Viewer()->Viewer()->toPlainText().isEmpty());

  // Opening the file outside the viewer is a second path with its own message, so the recorded
  // errors start from none again.
  errors_.clear();
  const auto tell = [this](const QString& error) { errors_.push_back(error); };
  EXPECT_FALSE(ShellOpenFile(TDocumentSheet::DocumentPath("Guide"), tell));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Cannot open " + TDocumentSheet::DocumentPath("Guide"));
}

}  // namespace
}  // namespace cctest
