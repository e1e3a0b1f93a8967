// Draws the control center over a small sample site into PNG files of the
// given folder: control_center.png (a message of a thread), link_sheet.png
// (a link), answer_sheet.png (an answer with its share), placeholders.png (a
// new link's empty fields showing their hints) and document_viewer.png (a
// reference document). Usage: control_center_shots <folder>. Uses its own
// temporary program folder, with the documents of the source tree.
#include <brontel/setup.h>
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <cstdio>
#include <string>

#include "app/control_center/control_center.h"
#include "app/program_context.h"
#include "tests/app_support/sample_content.h"

namespace {

void Settle() {
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(25);
  }
}

QTreeWidgetItem* Find(QTreeWidget* tree, const QString& label) {
  const auto found = tree->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  QTemporaryDir program_folder;
  const QString top = program_folder.path();
  setenv("QUORVANE_PROGRAM_DIR", top.toLocal8Bit().constData(), 1);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvane"));
  const QDir out(QString::fromLocal8Bit(argv[1]));

  QDir(top).mkpath(QStringLiteral("Documents"));
  QDir(top).mkpath(QStringLiteral("Data"));
  const QDir sources(QStringLiteral(QV_SOURCE_DIR "/app/documents"));
  for (const QString& name : sources.entryList({QStringLiteral("*.rtf")})) {
    QFile::copy(sources.filePath(name), top + QStringLiteral("/Documents/") + name);
  }
  const std::string data = top.toStdString() + "/Data/";
  apptest::MakeSampleSite(data);

  ProgramContext& program = Program();
  program.setup = _OpenSetup("setup.ini");
  program.state = _OpenPersistentState("state.ini");
  program.setup->String("Data Directory", data.c_str());
  program.setup->String("HTML File - Message list", "qv_messages.htm");
  bool saved = true;
  {
    TControlCenter center(program);
    center.resize(640, 440);
    center.move(30, 30);
    center.show();
    Settle();
    QTreeWidget* tree = center.Tree();
    const auto shoot = [&](const char* label, const char* file) {
      if (QTreeWidgetItem* item = Find(tree, QString::fromUtf8(label))) {
        for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent()) up->setExpanded(true);
        center.SelectNode(item);
      }
      Settle();
      saved = center.grab().save(out.filePath(QString::fromLatin1(file))) && saved;
    };
    shoot("Re: Meeting on Friday", "control_center.png");
    shoot("Trail maps", "link_sheet.png");
    shoot("The hills", "answer_sheet.png");
    center.SelectNode(center.TopNode(node::kSites));
    center.NewButtonClick();
    Settle();
    center.Tree()->setFocus();  // the label editor gives up; the sheet's placeholders show
    Settle();
    saved = center.grab().save(out.filePath(QStringLiteral("placeholders.png"))) && saved;
    shoot("Templates and tags", "document_viewer.png");
    center.hide();
  }
  _CloseSetup(program.setup);
  _ClosePersistentState(program.state);
  if (!saved) {
    std::fprintf(stderr, "cannot write the pictures into %s\n", argv[1]);
    return 1;
  }
  std::printf("%s\n", qPrintable(out.path()));
  return 0;
}
