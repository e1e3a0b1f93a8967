// The tree: its fixed nodes and pictures, the content read as threads and
// sorted lists each time the window is shown and dropped when it is hidden,
// the reference documents, and the remembered window position.
#include <brontel/content.h>
#include <brontel/setup.h>

#include <cstdlib>

#include <QCoreApplication>
#include <QtGlobal>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

#include "app/control_center/node_kinds.h"
#include "app/control_center/tree_pictures.h"
#include "tests/app_control_center/control_center_fixture.h"
#include "tests/app_support/qt_pump.h"
#include "tests/app_support/sample_content.h"
#include "tests/platform_ini/configparser_dump.h"

namespace cctest {
namespace {

using apptest::AddMessage;

// Shows a real control center window over content files in the test's own folders and compares the
// tree's labels, kinds and item data with what was stored. Where content is meant to appear, a
// test writes it and closes the store before calling Open, because the tree reads content at the
// moment the window is shown. Close followed by another Open checks that content nodes are dropped
// and read again. The last test follows the window position into the state store, onto disk and
// back into a new window.
class TreeTest : public ControlCenterTest {};

TEST_F(TreeTest, TopLevelNodesInOrderEachWithItsOwnPicture) {
  TControlCenter& center = Open();
  QTreeWidget* tree = center.Tree();
  const QStringList expected{"Messages", "Sites", "Survey Questions", "POP3", "FTP", "Dial-up networking",
                             "Schedule"};
  const node::Kind kinds[] = {node::kMessages, node::kSites,  node::kQuestions, node::kMailbox,
                              node::kUploadServer, node::kDialUp, node::kSchedule};
  // Stops the test on a wrong count, because topLevelItem returns null past the end and the loop
  // below dereferences what it gets.
  ASSERT_EQ(tree->topLevelItemCount(), expected.size());
  QList<QImage> pictures;
  for (int i = 0; i < expected.size(); ++i) {
    QTreeWidgetItem* item = tree->topLevelItem(i);
    EXPECT_EQ(item->text(0), expected[i]);
    EXPECT_EQ(node::KindOf(item), kinds[i]);
    ASSERT_FALSE(item->icon(0).isNull()) << expected[i].toStdString();
    // Rendered to QImage because images compare by their pixels, while QIcon offers no comparison.
    pictures << item->icon(0).pixmap(16, 16).toImage();
  }
  // Compares each pair once: b starts after a, so seven pictures give 21 comparisons.
  for (int a = 0; a < pictures.size(); ++a) {
    for (int b = a + 1; b < pictures.size(); ++b) EXPECT_NE(pictures[a], pictures[b]) << a << " and " << b;
  }
  EXPECT_TRUE(TreePicture(static_cast<node::Kind>(3)).isNull()) << "an index no kind uses";

  // This window is constructed but not opened, so nothing is selected yet, the empty sheet stands
  // in front and there is no node for which something new could be made.
  const TControlCenter made(program_, engine_);
  EXPECT_EQ(made.CurrentNode(), nullptr);
  EXPECT_EQ(made.ShownSheet()->objectName(), "NothingSheet");
  EXPECT_FALSE(made.NewButton()->isEnabled());
}

TEST_F(TreeTest, MessagesAreShownAsThreadsNewestFirst) {
  TForum* forum = _CreateForum("Message forum", Data().c_str());
  // The six messages added here get the numbers 1 to 6, so 7 matches none of them and the reply
  // has no parent to hang under.
  const int32_t early_reply_target = 7;  // a reply stored before its message stays at the top level
  const int32_t first = AddMessage(forum, "First", "a@example.org", "");
  const int32_t second = AddMessage(forum, "Second", "b@example.org", "");
  AddMessage(forum, "Re: First", "c@example.org", "", first);
  AddMessage(forum, "Re: Second", "d@example.org", "", second);
  AddMessage(forum, "Orphan reply", "e@example.org", "", early_reply_target);
  // The literal 3 is the number of "Re: First", the third message added. Replying to a reply makes
  // a thread three levels deep.
  AddMessage(forum, "Re: Re: First", "f@example.org", "", 3);
  // Must come before Open: the window cannot read a forum that is still held open, and the tree
  // would stay empty.
  _CloseForum(forum);

  TControlCenter& center = Open();
  QTreeWidgetItem* messages = center.TopNode(node::kMessages);
  // Top level by descending number: the orphan is 5, "Second" is 2 and "First" is 1.
  EXPECT_EQ(Labels(messages), (QStringList{"Orphan reply", "Second", "First"}));
  EXPECT_EQ(Labels(Node("First")), QStringList{"Re: First"});
  EXPECT_EQ(Labels(Node("Re: First")), QStringList{"Re: Re: First"});
  EXPECT_EQ(Labels(Node("Second")), QStringList{"Re: Second"});
  // A message node carries its message number as data, and MessageNode goes the other way, from
  // number to node.
  EXPECT_EQ(node::DataOf(Node("Re: Re: First")), 6);
  EXPECT_EQ(center.MessageNode(3), Node("Re: First"));
}

TEST_F(TreeTest, LinksAndQuestionsAreSortedIgnoringCaseWithTheirAnswers) {
  TLinkList* list = _CreateLinkList("Resource list", Data().c_str());
  for (const char* name : {"weather", "Archive", "birds", "City"}) apptest::AddLink(list, name, "http://x.example/");
  _CloseLinkList(list);
  apptest::MakeQuestion(Data(), "zoo trip", 0, {{"Yes", 1}, {"No", 2}});
  apptest::MakeQuestion(Data(), "Best day", 0, {});

  TControlCenter& center = Open();
  // A plain byte comparison would put "City" before "birds", since capitals sort ahead of small
  // letters.
  EXPECT_EQ(Labels(center.TopNode(node::kSites)), (QStringList{"Archive", "birds", "City", "weather"}));
  QTreeWidgetItem* questions = center.TopNode(node::kQuestions);
  EXPECT_EQ(Labels(questions), (QStringList{"Best day", "zoo trip"}));
  QTreeWidgetItem* answers = Node("zoo trip")->child(0);
  EXPECT_EQ(answers->text(0), "Answers");
  EXPECT_EQ(node::KindOf(answers), node::kAnswers);
  EXPECT_EQ(Labels(answers), (QStringList{"No", "Yes"})) << "each answer becomes the first child";
  // The "Answers" container is there even for a question without a single answer.
  EXPECT_EQ(Labels(Node("Best day")), QStringList{"Answers"});
}

TEST_F(TreeTest, ContentIsReadAfreshEachTimeTheWindowIsShown) {
  TForum* forum = _CreateForum("Message forum", Data().c_str());
  const int32_t hello = AddMessage(forum, "Hello", "a@example.org", "");
  _CloseForum(forum);
  Open();
  // Selects a content node on purpose, so that closing has to remove the very node that is
  // current.
  Select(Node("Hello"));
  ASSERT_TRUE(Close());
  EXPECT_EQ(center_->TopNode(node::kMessages)->childCount(), 0) << "content nodes exist only while shown";
  EXPECT_EQ(center_->CurrentNode(), center_->TopNode(node::kMessages)) << "the container took the selection";

  // The reply is stored while the window is hidden, so it can only appear if the next Open reads
  // the file again.
  forum = _OpenForum("Message forum", Data().c_str());
  AddMessage(forum, "Re: Hello", "b@example.org", "", hello);
  _CloseForum(forum);
  Open();
  // Nodes are looked up anew here, since those of the first showing were dropped at Close.
  EXPECT_EQ(Labels(Node("Hello")), QStringList{"Re: Hello"});
  EXPECT_EQ(center_->MessageNode(hello), Node("Hello"));
}

TEST_F(TreeTest, MissingContentFilesLeaveTheContainersEmpty) {
  TControlCenter& center = Open();
  // The containers are fixed nodes: without files they are still there, just with no children.
  for (node::Kind kind : {node::kMessages, node::kSites, node::kQuestions}) {
    EXPECT_EQ(center.TopNode(kind)->childCount(), 0);
  }
  TForum* held = _CreateForum("Message forum", Data().c_str());  // held open: the window cannot read it
  AddMessage(held, "Unseen", "a@example.org", "");
  ASSERT_TRUE(Close());
  // The reference from the first Open is used again below, so the same window object has to live
  // through the Close in between.
  Open();
  EXPECT_EQ(center.TopNode(node::kMessages)->childCount(), 0);
  // Released only after the check; closing it before Open would let the window read "Unseen".
  _CloseForum(held);
}

TEST_F(TreeTest, ReferenceDocumentsAreListedUnderScheduleByName) {
  const QDir documents(QString::fromStdString(program_folder_.File("Documents")));
  // mkpath with "." creates the folder that the QDir itself names.
  ASSERT_TRUE(documents.mkpath(QStringLiteral(".")));
  for (const char* name : {"mail conventions.rtf", "Getting started.rtf", "Notes.txt", "Backup.RTF.rtf"}) {
    QFile file(documents.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1 x}");
  }
  TControlCenter& center = Open();
  QTreeWidgetItem* schedule = center.TopNode(node::kSchedule);
  // "Notes.txt" is left out, and only the last extension is cut off: "Backup.RTF.rtf" is listed as
  // "Backup.RTF".
  EXPECT_EQ(Labels(schedule), (QStringList{"Backup.RTF", "Getting started", "mail conventions"}));
  for (int i = 0; i < schedule->childCount(); ++i) EXPECT_EQ(node::KindOf(schedule->child(i)), node::kDocument);
}

TEST_F(TreeTest, TheWindowReturnsWhereItWasClosed) {
  Open();
  // Stays 0 until a window has been closed; closing sets it to 1 along with the position.
  EXPECT_EQ(program_.state->Integer("Settings Window"), 0);
  center_->move(123, 77);
  QCoreApplication::processEvents();
  // Read back after the events have run instead of assuming 123, 77, since the platform may place
  // the window elsewhere.
  const QPoint where = center_->pos();
  ASSERT_TRUE(Close());
  EXPECT_EQ(program_.state->Integer("Settings Window"), 1);
  EXPECT_EQ(program_.state->Integer("Settings Window - Left"), where.x());
  EXPECT_EQ(program_.state->Integer("Settings Window - Top"), where.y());
  // Reads the file itself, so the values are known to have reached the disk and not just the store
  // in memory. Each dump line is section, key and value.
  const std::string in_file = initest::ConfigparserDump(program_folder_, program_folder_.File("state.ini"));
  EXPECT_NE(in_file.find("Quorvane|Settings Window|1\n"), std::string::npos) << in_file;
  EXPECT_NE(in_file.find("Quorvane|Settings Window - Left|" + std::to_string(where.x()) + "\n"), std::string::npos);
  EXPECT_NE(in_file.find("Quorvane|Settings Window - Top|" + std::to_string(where.y()) + "\n"), std::string::npos);

  // Destroys the window so that the next Open has to build a new one, which can know the position
  // only from the state store. The values 200 and 150 differ from the earlier request, so a
  // leftover position does not pass.
  center_.reset();
  program_.state->Integer("Settings Window - Left", 200);
  program_.state->Integer("Settings Window - Top", 150);
  Open();
  // On a desktop the window manager frames the window a moment later, and
  // may report it by its frame or by its client area.
  const int slack = qEnvironmentVariableIsSet("QV_TEST_DESKTOP") ? 32 : 0;
  // Reads the position anew on each call, so it can be polled while events run. With a slack of 32
  // an x from 168 to 232 passes; with 0 only exactly 200 does.
  const auto near = [&] {
    return std::abs(center_->pos().x() - 200) <= slack && std::abs(center_->pos().y() - 150) <= slack;
  };
  EXPECT_TRUE(apptest::PumpUntil(near, 5000)) << center_->pos().x() << "," << center_->pos().y();
}

}  // namespace
}  // namespace cctest
