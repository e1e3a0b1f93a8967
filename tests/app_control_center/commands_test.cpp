// New, rename and delete from the keys, the menus and label editing, with
// the engine's refusals undone in the field and the label.
#include <brontel/content.h>
#include <brontel/setup.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/control_center/new_item_names.h"
#include "app/control_center/node_kinds.h"
#include "tests/app_control_center/control_center_fixture.h"
#include "tests/app_support/sample_content.h"

namespace cctest {
namespace {

using apptest::AddMessage;

// Drives the tree commands the way a user would, with keys, the New button, menus and label
// editing, then checks the outcome both in the widgets and in the data files reopened through the
// engine. Tests put their content in place before Open(), so the tree starts from known files. An
// edited name reaches the engine only when another node is selected, so a rename test has to move
// the selection before it reads the file or expects a refusal.
class CommandsTest : public ControlCenterTest {
 protected:
  // The key goes to the tree, not to an open label editor, so an edit has to be finished with
  // TypeLabel or CancelLabelEdit before the next key. Pending events run before it returns, so
  // checks can follow directly.
  void Key(int key) {
    QTest::keyClick(center_->Tree(), static_cast<Qt::Key>(key));
    QCoreApplication::processEvents();
  }
  // Counts from a freshly opened forum, so the result is what is stored and not what the tree
  // shows. -1 keeps a forum that did not open apart from an empty one, which gives 0.
  int32_t ForumCount() {
    TForum* forum = _OpenForum("Message forum", Data().c_str());
    const int32_t count = forum == nullptr ? -1 : forum->Number("Message Count");
    _CloseForum(forum);
    return count;
  }
};

TEST_F(CommandsTest, InsertOnTheMessagesMakesANewMessageToName) {
  _CloseForum(_CreateForum("Message forum", Data().c_str()));
  Open();
  Select(center_->TopNode(node::kMessages));
  Key(Qt::Key_Insert);
  QTreeWidgetItem* made = center_->CurrentNode();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->text(0), "New message");
  EXPECT_EQ(made->parent(), center_->TopNode(node::kMessages));
  ASSERT_NE(LabelEditor(), nullptr) << "the user types the name directly";
  TypeLabel("Club news");
  EXPECT_EQ(made->text(0), "Club news");
  Select(center_->TopNode(node::kMessages));  // the rename is saved by the leave
  const int32_t index = node::DataOf(made);
  EXPECT_EQ(MessageText(index, "SUBJECT"), "Club news");
  EXPECT_EQ(MessageText(index, "FROM"), "club@example.org") << "the program's own address";
}

TEST_F(CommandsTest, RepliesKeepAnExistingReSubject) {
  struct Case {
    const char* subject;
    const char* reply;
  };
  // The prefix test ignores case and needs no space after the colon, so "RE:x" stays as it is. The
  // colon itself is required: "Reply" begins with the same letters and still becomes "Re: Reply".
  const Case cases[] = {{"Meeting", "Re: Meeting"}, {"Re: Meeting", "Re: Meeting"}, {"RE:x", "RE:x"},
                        {"re:", "re:"},             {"Reply", "Re: Reply"}};
  TForum* forum = _CreateForum("Message forum", Data().c_str());
  forum->Number("Max Message Count", 100);
  for (const Case& c : cases) AddMessage(forum, c.subject, "a@example.org", "");
  _CloseForum(forum);
  Open();
  for (const Case& c : cases) {
    // A label need not be unique here: replying to "Meeting" in the first round makes a second
    // "Re: Meeting" beside the stored one. Either match will do, because the checks below compare
    // with the node picked here.
    QTreeWidgetItem* message = center_->Tree()->findItems(c.subject, Qt::MatchExactly | Qt::MatchRecursive).last();
    Select(message);
    center_->NewButtonClick();
    QTreeWidgetItem* reply = center_->CurrentNode();
    // New leaves the label in editing; cancelling keeps the suggested subject, which is what is
    // checked.
    CancelLabelEdit();
    EXPECT_EQ(reply->text(0), c.reply) << c.subject;
    EXPECT_EQ(reply->parent(), message);
    // The link to the parent is stored as the parent's message index in decimal text.
    EXPECT_EQ(MessageText(node::DataOf(reply), "LINK ID"), std::to_string(node::DataOf(message)));
  }
}

TEST_F(CommandsTest, DeletingTheOnlyMessageSelectsTheContainerShowingNone) {
  TForum* forum = _CreateForum("Message forum", Data().c_str());
  AddMessage(forum, "Only", "a@example.org", "");
  _CloseForum(forum);
  Open();
  Select(Node("Only"));
  Key(Qt::Key_Delete);
  EXPECT_EQ(center_->CurrentNode(), center_->TopNode(node::kMessages));
  EXPECT_EQ(center_->TopNode(node::kMessages)->childCount(), 0);
  EXPECT_EQ(Field<QLineEdit>("MessageCountEdit")->text(), "0") << "the count already leaves it out";
  EXPECT_EQ(ForumCount(), 0);
  // The shown count and the stored count agree at 0 by now, so no correction may be left over once
  // the delete is done.
  EXPECT_EQ(center_->CountCorrection(), 0);
}

TEST_F(CommandsTest, DeleteSelectsTheNextSiblingElseThePrevious) {
  apptest::MakeSampleSite(Data());
  Open();
  QTreeWidgetItem* sites = center_->TopNode(node::kSites);
  Select(Node("Bird sightings"));  // first of five, sorted
  Key(Qt::Key_Delete);
  EXPECT_EQ(center_->CurrentNode()->text(0), "City library");
  Select(Node("Weather service"));  // the last one
  Key(Qt::Key_Delete);
  EXPECT_EQ(center_->CurrentNode()->text(0), "Trail maps");
  EXPECT_EQ(Labels(sites), (QStringList{"City library", "Club archive", "Trail maps"}));
  TLinkList* list = _OpenLinkList("Resource list", Data().c_str());
  // _FindLink gives 0 for a name that is not in the list, so the two deleted links are gone from
  // the file and not just from the tree.
  EXPECT_EQ(_FindLink(list, "Bird sightings"), 0);
  EXPECT_EQ(_FindLink(list, "Weather service"), 0);
  EXPECT_NE(_FindLink(list, "Trail maps"), 0);
  _CloseLinkList(list);
}

TEST_F(CommandsTest, ContainersAndSettingsRefuseWhatTheyDoNotOffer) {
  apptest::MakeSampleSite(Data());
  Open();
  Select(center_->TopNode(node::kMessages));
  Key(Qt::Key_Delete);
  Key(Qt::Key_F2);
  EXPECT_EQ(center_->TopNode(node::kMessages)->childCount(), 3);
  EXPECT_EQ(LabelEditor(), nullptr) << "a container cannot be renamed";
  for (node::Kind kind : {node::kMailbox, node::kUploadServer, node::kDialUp, node::kSchedule}) {
    Select(center_->TopNode(kind));
    Key(Qt::Key_Insert);
    Key(Qt::Key_Delete);
    EXPECT_EQ(center_->CurrentNode(), center_->TopNode(kind));
    EXPECT_EQ(center_->ShownSheet()->PopupMenu(), nullptr) << "settings nodes have no menu";
  }
  // The container has 3 direct children but the forum holds 6 messages. Counting in the file also
  // catches a message added or removed below the top level by one of the refused keys.
  EXPECT_EQ(ForumCount(), 6);
}

TEST_F(CommandsTest, TheTreeMenuIsTheShownSheetsMenu) {
  apptest::MakeSampleSite(Data());
  Open();
  Select(Node("Trail maps"));
  QMenu* menu = center_->ShownSheet()->PopupMenu();
  ASSERT_NE(menu, nullptr);
  QStringList items;
  for (QAction* action : menu->actions()) items << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(items, (QStringList{"&Delete", "Rena&me", "-", "&New"}));
  Select(center_->TopNode(node::kSites));
  items.clear();
  for (QAction* action : center_->ShownSheet()->PopupMenu()->actions()) items << action->text();
  EXPECT_EQ(items, QStringList{"New"});

  center_->ShownSheet()->PopupMenu()->actions().first()->trigger();  // New from the menu
  CancelLabelEdit();
  EXPECT_EQ(center_->CurrentNode()->text(0), "New Site");
  // Relies on Delete being the first entry of the item menu, as listed above; reordering that menu
  // would trigger another command here.
  center_->ItemMenu()->actions().first()->trigger();  // Delete from the menu
  EXPECT_TRUE(center_->Tree()->findItems("New Site", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

TEST_F(CommandsTest, ARightClickSelectsTheNodeAndOpensItsSheetsMenu) {
  apptest::MakeSampleSite(Data());
  Open();
  QTreeWidget* tree = center_->Tree();
  // An open menu runs its own event loop, so sendEvent does not return until the timer has noted
  // and closed the popup. Without a menu sendEvent returns at once and the result stays null. The
  // position is in viewport coordinates, hence the scroll first and the event sent to the
  // viewport.
  const auto right_click = [&](QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    QWidget* opened = nullptr;
    QTimer closer;  // closes the menu from inside its loop; gone with this scope
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
      opened = QApplication::activePopupWidget();
      if (opened != nullptr) opened->close();
    });
    closer.start(50);
    QContextMenuEvent click(QContextMenuEvent::Mouse, tree->visualItemRect(item).center());
    QCoreApplication::sendEvent(tree->viewport(), &click);
    QCoreApplication::processEvents();
    return opened;
  };
  // A child of a collapsed node has no rectangle in the viewport to click on.
  center_->TopNode(node::kSites)->setExpanded(true);
  QTreeWidgetItem* link = Node("Trail maps");
  EXPECT_EQ(right_click(link), center_->ItemMenu());
  EXPECT_EQ(center_->CurrentNode(), link) << "selected before its menu opened";
  EXPECT_EQ(right_click(center_->TopNode(node::kSites)), center_->NewMenu());
  EXPECT_EQ(right_click(center_->TopNode(node::kMailbox)), nullptr) << "settings nodes have no menu";
  // The right click still moves the selection, even where no menu opens.
  EXPECT_EQ(center_->CurrentNode(), center_->TopNode(node::kMailbox));
}

TEST_F(CommandsTest, SecondNewSiteGetsANameOfItsOwn) {
  _CloseLinkList(_CreateLinkList("Resource list", Data().c_str()));
  Open();
  Select(center_->TopNode(node::kSites));
  center_->NewButtonClick();
  CancelLabelEdit();
  center_->NewButtonClick();  // from the new link's sheet
  CancelLabelEdit();
  // Both are direct children of the sites node although the second was made while the first was
  // selected. The newer one stands in front.
  EXPECT_EQ(Labels(center_->TopNode(node::kSites)), (QStringList{"New Site (2)", "New Site"}));
  TLinkList* list = _OpenLinkList("Resource list", Data().c_str());
  EXPECT_EQ(list->Number("Message Count"), 2) << "the second did not replace the first";
  _CloseLinkList(list);
}

TEST_F(CommandsTest, NewQuestionNamesAndTheirFiles) {
  apptest::MakeQuestion(Data(), "New Question", 0, {});
  apptest::MakeQuestion(Data(), "New question (2)", 0, {});
  Open();
  Select(center_->TopNode(node::kQuestions));
  Key(Qt::Key_Insert);
  // "New Question" and "New question (2)" are taken, so the search reaches 3. Numbering starts at
  // 2 and uses the second spelling, with the small q.
  EXPECT_EQ(center_->CurrentNode()->text(0), "New question (3)");
  EXPECT_NE(LabelEditor(), nullptr);
  CancelLabelEdit();
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Data() + "New question (3).ztg")));
  TSurveyQuestion* question = _OpenSurveyQuestion("New question (3)", Data().c_str());
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->Number("Max Message Count"), 100);
  _CloseSurveyQuestion(question);
  EXPECT_EQ(Labels(center_->CurrentNode()), QStringList{"Answers"});

  // With nothing taken, the first spelling comes back without a number.
  EXPECT_EQ(UnusedName("New Question", "New question", [](const std::string&) { return false; }), "New Question");
}

TEST_F(CommandsTest, NewAnswersTakeTheNextHue) {
  apptest::MakeQuestion(Data(), "Fresh", 0, {});
  Open();
  QTreeWidgetItem* answers = Node("Fresh")->child(0);
  Select(answers);
  // The selection is not put back on the answers node between rounds, yet all three answers end up
  // directly under it.
  for (int i = 0; i < 3; ++i) {
    Key(Qt::Key_Insert);
    CancelLabelEdit();
  }
  EXPECT_EQ(Labels(answers), (QStringList{"New Answer (3)", "New Answer (2)", "New Answer"}));
  TSurveyQuestion* question = _OpenSurveyQuestion("Fresh", Data().c_str());
  // Each new answer takes the stored hue and moves it on by 75: 0, 75 and 150 are used, which
  // leaves 225 for the next one.
  EXPECT_EQ(question->Number("Next Hue"), 225);
  TMail* third = _OpenAnswerByName("New Answer (3)", question);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Number("Color"), 0 + 255 * 256 + 127 * 65536) << "hue 150: (0, 255, 127)";
  _CloseAnswer(third);
  _CloseSurveyQuestion(question);

  // Fractions are cut, not rounded: hue 75 gives red 255 * 45 / 60 = 191.25, so 191. Hues wrap at
  // 360, so 375 gives the same color as 15.
  const struct {
    int32_t hue;
    int red, green, blue;
  } hues[] = {{0, 255, 0, 0},     {75, 191, 255, 0}, {150, 0, 255, 127}, {225, 0, 63, 255},
              {300, 255, 0, 255}, {375, 255, 63, 0}, {90, 127, 255, 0},  {359, 255, 0, 4}};
  for (const auto& h : hues) EXPECT_EQ(HueToColor(h.hue), h.red + h.green * 256 + h.blue * 65536) << h.hue;
}

TEST_F(CommandsTest, RefusedRenamesComeBack) {
  apptest::MakeQuestion(Data(), "Trip", 0, {{"Coast", 1}, {"Hills", 2}});
  apptest::MakeQuestion(Data(), "Taken", 0, {});
  Open();

  // An answer's name in another letter case is refused by the engine.
  Select(Node("Coast"));
  Key(Qt::Key_F2);
  // The field follows the label at once, before the engine has seen the name. The refusal comes
  // when Hills is selected, and only then does the old name return.
  TypeLabel("COAST");
  EXPECT_EQ(Field<QLineEdit>("AnswerNameEdit")->text(), "COAST");
  Select(Node("Hills"));
  EXPECT_EQ(Node("Coast")->text(0), "Coast") << "the old name came back";

  // A question renamed to a name whose file exists.
  Select(Node("Trip"));
  Field<QLineEdit>("QuestionNameEdit")->setText("Taken");
  Select(center_->TopNode(node::kQuestions));
  // Exactly one error: the refused answer name above was undone without a message, while the
  // refused question name is reported.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Cannot rename Trip to Taken");
  EXPECT_EQ(Labels(center_->TopNode(node::kQuestions)), (QStringList{"Taken", "Trip"}));
  // The old file must still open under its old name, so the refusal left it where it was.
  TSurveyQuestion* trip = _OpenSurveyQuestion("Trip", Data().c_str());
  EXPECT_NE(trip, nullptr);
  _CloseSurveyQuestion(trip);
}

TEST_F(CommandsTest, RenamingALinkToNothingLeavesItsPlaceholder) {
  TLinkList* list = _CreateLinkList("Resource list", Data().c_str());
  apptest::AddLink(list, "Library", "http://library.example.org/");
  _CloseLinkList(list);
  Open();
  QTreeWidgetItem* link = Node("Library");
  Select(link);
  Key(Qt::Key_F2);
  TypeLabel("");
  EXPECT_EQ(link->text(0), "");
  // Leaving and coming back makes the sheet load the link again, which is when the empty name is
  // replaced by the placeholder in the field.
  Select(center_->TopNode(node::kSites));
  Select(link);
  auto* name = Field<QLineEdit>("LinkNameEdit");
  EXPECT_EQ(name->text(), "Name of site/file (recommended)") << "the placeholder";
  EXPECT_EQ(link->text(0), "") << "a placeholder never names the node";
  // The focus event is sent by hand, so the test does not depend on the window really having the
  // focus. Entering the field clears the placeholder, so it cannot become part of a typed name.
  QFocusEvent focus(QEvent::FocusIn);
  QCoreApplication::sendEvent(name, &focus);
  EXPECT_EQ(name->text(), "");
  EXPECT_FALSE(name->isReadOnly());
}

}  // namespace
}  // namespace cctest
