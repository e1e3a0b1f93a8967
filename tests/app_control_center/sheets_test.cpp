// Each content sheet's enter and leave through the content functions: the
// values shown are the stored ones, a change is saved when the node is left
// (and only then), and a sheet left unchanged writes nothing.
#include <brontel/content.h>
#include <brontel/setup.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/control_center/answer_sheets.h"
#include "app/control_center/node_kinds.h"
#include "tests/app_control_center/control_center_fixture.h"
#include "tests/app_support/sample_content.h"

namespace cctest {
namespace {

using apptest::AddMessage;

// Each test builds its content through the store functions and closes it, opens the window, and
// selects a node by its label so that the sheet loads. Edits stay in the sheet until another node
// is selected or the window closes; the stored values are then read back through a fresh handle or
// the fixture's helpers. Content is closed before the window opens so that the sheets can open it
// themselves. Indexes are kept from the start, because labels and names change along the way.
class SheetsTest : public ControlCenterTest {
 protected:
  // Adds to the forum if it exists and creates it otherwise, so repeated calls fill the same one.
  // The index returned still finds the message after a sheet has changed its subject.
  int32_t MakeMessage(const std::string& subject, const std::string& body,
                      const std::string& type = "text/plain") {
    TForum* forum = _OpenForum("Message forum", Data().c_str());
    if (forum == nullptr) forum = _CreateForum("Message forum", Data().c_str());
    const int32_t index = AddMessage(forum, subject, "Ann <ann@example.org>", body, 0, type);
    _CloseForum(forum);
    return index;
  }
};

TEST_F(SheetsTest, MessageSheetShowsTheMessageAndSavesItWhenLeft) {
  const int32_t index = MakeMessage("Meeting", "line one\r\nline two\r\n");
  Open();
  Select(Node("Meeting"));
  auto* from = Field<QLineEdit>("MessageFromEdit");
  auto* subject = Field<QLineEdit>("MessageSubjectEdit");
  auto* text = Field<QPlainTextEdit>("MessageTextMemo");
  EXPECT_EQ(from->text(), "Ann <ann@example.org>");
  EXPECT_EQ(subject->text(), "Meeting");
  // The line break that ends the body is not shown as an empty last line: two stored lines give
  // two shown lines. Saving puts the break back after each line.
  EXPECT_EQ(text->toPlainText(), "line one\nline two");
  EXPECT_FALSE(center_->ShownSheet()->Modified()) << "loading is no change";
  EXPECT_TRUE(center_->NewButton()->isEnabled());

  from->setText("Bob <bob@example.org>");
  subject->setText("Meeting moved");
  // Node looks up by label, so this shows that the tree is updated during the edit, before
  // anything is saved.
  EXPECT_EQ(Node("Meeting moved"), center_->CurrentNode()) << "the label follows the subject";
  text->setPlainText("first\nsecond\nthird");
  Select(center_->TopNode(node::kMailbox));  // leaving the message saves it, then POP3 loads
  EXPECT_FALSE(center_->NewButton()->isEnabled());

  EXPECT_EQ(MessageText(index, "FROM"), "Bob <bob@example.org>");
  EXPECT_EQ(MessageText(index, "SUBJECT"), "Meeting moved");
  EXPECT_EQ(MessageText(index, "Document Type"), "text/plain");
  EXPECT_EQ(MessageBody(index), "first\r\nsecond\r\nthird\r\n") << "nothing of the old, longer body remains";
}

TEST_F(SheetsTest, BodiesAreReadAndWrittenWhole) {
  // A line cut on loading would also be cut in the file by the next save, so the length is checked
  // both in the field and in the stored body.
  const std::string long_line(2000, 'x');
  const int32_t index = MakeMessage("Long", long_line + "\r\nend\r\n");
  Open();
  Select(Node("Long"));
  auto* text = Field<QPlainTextEdit>("MessageTextMemo");
  EXPECT_EQ(text->toPlainText(), QString::fromStdString(long_line + "\nend")) << "no line is cut at 511 bytes";
  text->appendPlainText("more");
  Select(center_->TopNode(node::kMessages));
  EXPECT_EQ(MessageBody(index), long_line + "\r\nend\r\nmore\r\n");
}

TEST_F(SheetsTest, AnHtmlMessageIsShownAsTextAndBecomesPlainWhenEdited) {
  const int32_t index = MakeMessage("Photos", "<p>Photos &amp; <b>more</b></p>", "text/html");
  Open();
  Select(Node("Photos"));
  auto* text = Field<QPlainTextEdit>("MessageTextMemo");
  EXPECT_EQ(text->toPlainText().trimmed(), "Photos & more") << "the text a reader sees";
  // Leaving without an edit must keep the HTML. The field holds only the converted text, so saving
  // it after a mere look would lose the markup.
  Select(center_->TopNode(node::kMessages));
  EXPECT_EQ(MessageText(index, "Document Type"), "text/html") << "unchanged: nothing written";

  Select(Node("Photos"));
  // From here the text no longer matches the stored markup, so the body and the document type have
  // to be written together; plain text left under "text/html" would be read as markup.
  text->setPlainText("Photos are online.");
  Select(center_->TopNode(node::kMessages));
  EXPECT_EQ(MessageText(index, "Document Type"), "text/plain");
  EXPECT_EQ(MessageBody(index), "Photos are online.\r\n");
}

TEST_F(SheetsTest, AnUnchangedSheetWritesNothing) {
  MakeMessage("Quiet", "text\r\n");
  const std::string forum_file = Data() + "Message forum.ztd";
  Open();
  // Read after Open, so only what the sheet writes can make a difference. The whole file is
  // compared, which also catches a rewrite that leaves the message itself the same but changes
  // other bytes.
  const std::string before = qvtest::ReadFile(forum_file);
  Select(Node("Quiet"));
  Select(center_->TopNode(node::kMessages));
  EXPECT_EQ(qvtest::ReadFile(forum_file), before);
}

TEST_F(SheetsTest, LinkSheetRoundTrip) {
  TLinkList* list = _CreateLinkList("Resource list", Data().c_str());
  const int32_t index = apptest::AddLink(list, "Library", "http://library.example.org/", "Books.\r\n");
  _CloseLinkList(list);
  Open();
  Select(Node("Library"));
  auto* name = Field<QLineEdit>("LinkNameEdit");
  auto* address = Field<QLineEdit>("LinkAddressEdit");
  auto* summary = Field<QPlainTextEdit>("LinkSummaryMemo");
  EXPECT_EQ(name->text(), "Library");
  EXPECT_EQ(address->text(), "http://library.example.org/");
  EXPECT_EQ(summary->toPlainText(), "Books.");
  name->setText("City library");
  address->setText("http://city.example.org/library");
  summary->setPlainText("Books and maps.");
  // Leaving the link writes all three fields. The break after "Books." was not shown, just as in a
  // message body.
  Select(center_->TopNode(node::kSites));

  list = _OpenLinkList("Resource list", Data().c_str());
  TMail* link = _OpenLink(index, list);
  ASSERT_NE(link, nullptr);
  EXPECT_STREQ(link->String("Subject"), "City library");
  EXPECT_STREQ(link->String("Address"), "http://city.example.org/library");
  EXPECT_STREQ(link->String("Document Type"), "text/plain");
  _CloseLink(link);
  // _OpenLink above went by number, which does not prove that the new name can be found. _FindLink
  // searches by name and gives 0 when there is none.
  EXPECT_NE(_FindLink(list, "City library"), 0) << "renamed in the list's index too";
  _CloseLinkList(list);
}

TEST_F(SheetsTest, QuestionSheetRenamesTheFileAndSavesTheVoteCount) {
  apptest::MakeQuestion(Data(), "Spring trip", 5, {{"Coast", 2}});
  Open();
  Select(Node("Spring trip"));
  auto* name = Field<QLineEdit>("QuestionNameEdit");
  auto* total = Field<QLineEdit>("QuestionTotalCountEdit");
  EXPECT_EQ(name->text(), "Spring trip");
  EXPECT_EQ(total->text(), "5");
  // A question is a file of its own, opened by its name, so a new name means a renamed file. Name
  // and count are changed together to make sure the count lands in the file under its new name.
  name->setText("Autumn trip");
  total->setText("9");
  Select(center_->TopNode(node::kQuestions));
  EXPECT_TRUE(errors_.empty());
  TSurveyQuestion* question = _OpenSurveyQuestion("Autumn trip", Data().c_str());
  ASSERT_NE(question, nullptr) << "the file has the new name";
  EXPECT_EQ(question->Number("Total Vote Count"), 9);
  _CloseSurveyQuestion(question);
  // The old name must no longer open, or the rename would have left a copy behind.
  EXPECT_EQ(_OpenSurveyQuestion("Spring trip", Data().c_str()), nullptr);

  Select(Node("Autumn trip"));
  // The stored count is 9 at this point, so the 0 below comes from this text and not from an
  // untouched value.
  total->setText("many");
  Select(center_->TopNode(node::kQuestions));
  question = _OpenSurveyQuestion("Autumn trip", Data().c_str());
  EXPECT_EQ(question->Number("Total Vote Count"), 0) << "not a number counts as 0";
  _CloseSurveyQuestion(question);
}

TEST_F(SheetsTest, AnswerSheetShowsVotesAndShareAndSavesTheVotes) {
  apptest::MakeQuestion(Data(), "Trip", 7, {{"Coast", 3}, {"Hills", 4}});
  // A question without votes, for the share that cannot be computed.
  apptest::MakeQuestion(Data(), "Fresh", 0, {{"Maybe", 0}});
  Open();
  Select(Node("Coast"));
  EXPECT_EQ(Field<QLineEdit>("AnswerNameEdit")->text(), "Coast");
  EXPECT_EQ(Field<QLineEdit>("AnswerVoteCountEdit")->text(), "3");
  // 3 * 100 / 7 is 42.86 and shows as 42: the share is cut, not rounded.
  EXPECT_EQ(Field<QLineEdit>("AnswerVotePercentageEdit")->text(), "42") << "3 of 7, whole numbers";
  Field<QLineEdit>("AnswerVoteCountEdit")->setText("5");
  // Selecting this answer also leaves Coast and saves its 5 votes. With a total of 0 there is
  // nothing to divide by, so the share is "N/A".
  Select(Node("Maybe"));
  EXPECT_EQ(Field<QLineEdit>("AnswerVotePercentageEdit")->text(), "N/A");

  TSurveyQuestion* question = _OpenSurveyQuestion("Trip", Data().c_str());
  TMail* answer = _OpenAnswerByName("Coast", question);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->Number("Vote Count"), 5);
  _CloseAnswer(answer);
  _CloseSurveyQuestion(question);

  EXPECT_EQ(VotePercentage(1, 3), "33");
  // 2000000000 * 100 is far beyond the 2147483647 a 32-bit number can hold, so the product needs a
  // wider type before the division.
  EXPECT_EQ(VotePercentage(2000000000, 2000000000), "100") << "no overflow";
}

TEST_F(SheetsTest, ContainersShowTheirCounts) {
  apptest::MakeSampleSite(Data());
  Open();
  Select(center_->TopNode(node::kMessages));
  EXPECT_EQ(Field<QLineEdit>("MessageCountEdit")->text(), "3") << "threads at the top level";
  Select(center_->TopNode(node::kSites));
  EXPECT_EQ(Field<QLineEdit>("LinkCountEdit")->text(), "5");
  Select(center_->TopNode(node::kQuestions));
  EXPECT_EQ(Field<QLineEdit>("QuestionCountEdit")->text(), "2");
  // The answers have a node of their own under the question, its first child; that node shows
  // their count.
  Select(Node("Best meeting day")->child(0));
  EXPECT_EQ(Field<QLineEdit>("AnswerCountEdit")->text(), "3");
  EXPECT_TRUE(center_->NewButton()->isEnabled());
}

TEST_F(SheetsTest, ListPagesFollowThePageRule) {
  // One key holds both the switch and the file name: an empty text means no page is made, any
  // other text is the page's name. The Messages sheet therefore starts unchecked, the links sheet
  // checked.
  program_.setup->String("HTML File - Message list", "");
  program_.setup->String("HTML File - Resource list", "links.htm");
  Open();
  Select(center_->TopNode(node::kMessages));
  auto* create = Field<QCheckBox>("CreateMessagesListHTMLFileCheckBox");
  auto* name = Field<QLineEdit>("MessagesListHTMLFilenameEdit");
  auto* view = Field<QPushButton>("ViewMessagesListHTMLFile");
  EXPECT_FALSE(create->isChecked());
  // The default name is offered although nothing is stored. It reaches the setup only when the box
  // is checked and the sheet left.
  EXPECT_EQ(name->text(), "qv_messages.htm");
  EXPECT_FALSE(name->isEnabled());
  EXPECT_FALSE(view->isEnabled());
  create->click();
  EXPECT_TRUE(name->isEnabled());
  EXPECT_TRUE(view->isEnabled());
  Select(center_->TopNode(node::kSites));
  EXPECT_STREQ(program_.setup->String("HTML File - Message list"), "qv_messages.htm");
  EXPECT_EQ(Field<QLineEdit>("LinksListHTMLFilenameEdit")->text(), "links.htm");
  // Clears the box, since "links.htm" had it checked. Saving then empties the key, and the name is
  // gone from the setup with it.
  Field<QCheckBox>("CreateLinksListHTMLFileCheckBox")->click();
  Select(center_->TopNode(node::kQuestions));
  EXPECT_STREQ(program_.setup->String("HTML File - Resource list"), "") << "not made: the empty text";
}

TEST_F(SheetsTest, ClosingTheWindowSavesTheShownSheet) {
  const int32_t index = MakeMessage("Draft", "");
  Open();
  Select(Node("Draft"));
  Field<QPlainTextEdit>("MessageTextMemo")->setPlainText("written before closing");
  // No other node is selected here, so closing is the only thing that can save the edit. The body
  // was empty before, and the text written gets its line break like any other.
  ASSERT_TRUE(Close());
  EXPECT_EQ(MessageBody(index), "written before closing\r\n");
}

}  // namespace
}  // namespace cctest
