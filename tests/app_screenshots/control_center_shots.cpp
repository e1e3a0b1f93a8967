// Draws the control center over a small sample site into PNG files of the
// given folder: control_center.png (a message of a thread), link_sheet.png
// (a link), answer_sheet.png (an answer with its share), placeholders.png (a
// new link's empty fields showing their hints), document_viewer.png (a
// reference document), the settings sheets (pop3_sheet.png, ftp_sheet.png,
// dialup_sheet.png, schedule_sheet.png), message_properties.png (the
// properties of a message) and previewing.png (the list pages being generated
// for a preview, with the program's own templates). Prints the preview's
// page, which take.sh photographs in a browser as preview_page.png.
// Usage: control_center_shots <folder>. Uses its own temporary program
// folder, with the documents and templates of the source tree.
#include <brontel/setup.h>
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <cstdio>
#include <string>

#include "app/control_center/control_center.h"
#include "app/control_center/message_properties.h"
#include "app/control_center/page_preview.h"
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
  // The templates where the first run puts them, the fragments beside the
  // program.
  const QDir first_run(QStringLiteral(QV_SOURCE_DIR "/app/first-run"));
  QDir(top).mkpath(QStringLiteral("HTML Templates"));
  QDir(top).mkpath(QStringLiteral("HTML Cache"));
  for (const QString& name : first_run.entryList({QStringLiteral("*.htm"), QStringLiteral("*.gif"),
                                                  QStringLiteral("*.css")})) {
    QFile::copy(first_run.filePath(name), top + QStringLiteral("/HTML Templates/") + name);
  }
  for (const QString& name : first_run.entryList({QStringLiteral("*.htf")})) {
    QFile::copy(first_run.filePath(name), top + QStringLiteral("/") + name);
  }

  ProgramContext& program = Program();
  program.setup = _OpenSetup("setup.ini");
  program.state = _OpenPersistentState("state.ini");
  program.setup->String("Data Directory", data.c_str());
  program.setup->String("HTML File - Message list", "qv_messages.htm");
  program.setup->String("HTML File - Resource list", "qv_sites.htm");
  program.setup->String("HTML Template Directory", (top.toStdString() + "/HTML Templates").c_str());
  program.setup->String("Local directory", (top.toStdString() + "/HTML Cache").c_str());
  program.setup->String("E-mail Address", "club@example.org");
  program.setup->String("POP3 Server", "pop.example.org");
  program.setup->String("POP3 Account", "club");
  program.setup->String("POP3 Password", "secret");
  program.setup->String("FTP Server", "ftp example.org");  // a blank: shown in red
  program.setup->String("FTP Account", "webmaster");
  program.setup->String("Remote Directory", "/public_html");
  program.setup->Integer("Passive FTP Data Mode", 1);
  program.setup->Integer("Agent Run Time Interval", 15);
  program.state->DateTime("Last Agent Run Time", 46380.4375);
  QString preview_page;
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
    shoot("POP3", "pop3_sheet.png");
    shoot("FTP", "ftp_sheet.png");
    shoot("Dial-up networking", "dialup_sheet.png");
    shoot("Schedule", "schedule_sheet.png");

    TMessagePropertiesDialog properties(program);
    properties.SetMessage("Message forum", 3);
    properties.move(80, 80);
    properties.show();
    Settle();
    saved = properties.grab().save(out.filePath(QStringLiteral("message_properties.png"))) && saved;
    properties.hide();

    center.Preview().SetPageOpener([&preview_page](const QString& path) { preview_page = path; });
    center.SelectNode(center.TopNode(node::kMessages));
    Settle();
    center.Preview().Start(QStringLiteral("qv_messages.htm"));
    QCoreApplication::processEvents();
    saved = center.grab().save(out.filePath(QStringLiteral("previewing.png"))) && saved;
    for (int i = 0; i < 600 && center.Preview().Running(); ++i) Settle();
    center.hide();
  }
  _CloseSetup(program.setup);
  _ClosePersistentState(program.state);
  if (!saved) {
    std::fprintf(stderr, "cannot write the pictures into %s\n", argv[1]);
    return 1;
  }
  // A copy of the generated site beside the pictures, for the browser.
  const QString site = out.filePath(QStringLiteral("site"));
  QDir(site).removeRecursively();
  QDir().mkpath(site);
  for (const QString& name : QDir(top + QStringLiteral("/HTML Cache")).entryList(QDir::Files)) {
    QFile::copy(top + QStringLiteral("/HTML Cache/") + name, site + QLatin1Char('/') + name);
  }
  if (preview_page.isEmpty()) {
    std::fprintf(stderr, "the preview opened no page\n");
    return 1;
  }
  std::printf("%s\n", qPrintable(site + QLatin1Char('/') + QFileInfo(preview_page).fileName()));
  return 0;
}
