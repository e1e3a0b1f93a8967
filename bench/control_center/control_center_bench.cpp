// Opens the control center on a forum of 9,999 messages (every tenth a
// reply, to messages of every age) and prints the time from showing the window
// to a painted tree with the messages expanded, the best of a few
// openings. Beside it, the same tree filled the way a search of the nodes
// does it: for each message, the first node below the container in tree
// order whose message number is the one replied to. The control center
// keeps an index from message number to node instead. Prints the two times
// and their ratio; it checks nothing.
#include <brontel/content.h>
#include <brontel/setup.h>
#include <stdlib.h>

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/control_center/control_center.h"
#include "app/control_center/node_kinds.h"
#include "app/program_context.h"
#include "app/text_convert.h"
#include "bench/timer.h"
#include "tests/app_support/sample_content.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kMessages = 9999;
constexpr int kOpenings = 3;

// The tree as the node search builds it: each message the first child of
// the first node below the container whose number is the message replied
// to, else of the container.
void FillBySearch(QTreeWidgetItem* container, const std::string& folder) {
  TForum* forum = _OpenForum("Message forum", folder.c_str());
  TMailSearcher* search = _StartMessageSearch(forum);
  for (TMessageSearchRecord record = _FindFirstMessage(search); record.index != 0;
       record = _FindNextMessage(search)) {
    QTreeWidgetItem* parent = container;
    if (record.link_id != 0 && container->childCount() > 0) {
      for (QTreeWidgetItemIterator it(container->child(0)); *it != nullptr; ++it) {
        if (node::DataOf(*it) == record.link_id) {
          parent = *it;
          break;
        }
      }
    }
    parent->insertChild(0, node::Make(node::kMessage, FromCp1252(record.subject), record.index));
  }
  _EndMessageSearch(search);
  _CloseForum(forum);
}

void Paint(QWidget* widget) {
  QCoreApplication::processEvents();
  widget->grab();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qvtest::TempDir program_folder;
  setenv("QUORVANE_PROGRAM_DIR", program_folder.path().c_str(), 1);
  QApplication application(argc, argv);
  const std::string data = program_folder.File("");
  std::printf("making a forum of %d messages...\n", kMessages);
  apptest::MakeLargeForum(data, kMessages);

  ProgramContext program;
  program.setup = _OpenSetup("setup.ini");
  program.state = _OpenPersistentState("state.ini");
  program.setup->String("Data Directory", data.c_str());

  double indexed = 1e9;
  int shown = 0;
  {
    TControlCenter center(program);
    for (int i = 0; i < kOpenings; ++i) {
      const bench::Timer timer;
      center.show();
      center.TopNode(node::kMessages)->setExpanded(true);
      Paint(&center);
      indexed = std::min(indexed, timer.Seconds());
      shown = center.TopNode(node::kMessages)->childCount();
      center.hide();
    }
  }

  double searched = 1e9;
  for (int i = 0; i < kOpenings; ++i) {
    QTreeWidget tree;
    QTreeWidgetItem* container = node::Make(node::kMessages, QStringLiteral("Messages"));
    tree.addTopLevelItem(container);
    const bench::Timer timer;
    tree.show();
    FillBySearch(container, data);
    container->setExpanded(true);
    Paint(&tree);
    searched = std::min(searched, timer.Seconds());
  }

  _CloseSetup(program.setup);
  _ClosePersistentState(program.state);
  std::printf("control center, %d messages (%d threads shown): %.3f s to a shown tree\n", kMessages, shown,
              indexed);
  std::printf("tree filled by searching the nodes:            %.3f s\n", searched);
  std::printf("ratio search / index: %.1f\n", searched / indexed);
  std::fflush(stdout);
  return 0;
}
