/*
 * Builds the setup window and carries out the installation when Proceed is clicked. ProceedClick
 * checks the typed folder, copies the files, registers the program and offers to start it, and
 * each step runs only if the ones before it succeeded or, for registration, were attempted. The
 * check boxes are read at that moment, so they hold the user's choices and no copy of them is
 * kept. Register turns the choices into Program Manager commands and runs them in order.
 */
#include "installer/setup_window.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "installer/browse_directory_dialog.h"
#include "installer/distribution_copy.h"
#include "installer/installer_picture.h"
#include "installer/progman_commands.h"
#include "installer/program_manager.h"
#include "installer/program_start.h"
#include "installer/target_folder.h"

namespace {

// Sets the object name and returns the same pointer with its own type, so a control can be created
// and named inside the initializer list.
template <typename Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

}  // namespace

TForm1::TForm1(const QString& source_folder, const QString& own_name, QWidget* parent)
    : QWidget(parent),
      source_folder_(source_folder),
      own_name_(own_name),
      ProgramFolderEdit(Named(new QLineEdit(DefaultTargetFolder()), "ProgramFolderEdit")),
      BriowseProgramFolder(Named(new QPushButton(QStringLiteral("Browse...")), "BriowseProgramFolder")),
      CreateItemInStartMenu(
          Named(new QCheckBox(QStringLiteral("Create item in Start Menu")), "CreateItemInStartMenu")),
      StartProgramOnStartUp(
          Named(new QCheckBox(QStringLiteral("Start program on start up")), "StartProgramOnStartUp")),
      CopyProgramFilesOnly(
          Named(new QCheckBox(QStringLiteral("Copy program files only")), "CopyProgramFilesOnly")),
      Proceed(Named(new QPushButton(QStringLiteral("Proceed")), "Proceed")),
      Cancel(Named(new QPushButton(QStringLiteral("Cancel")), "Cancel")) {
  setWindowTitle(QStringLiteral("Quorvane installation"));
  setWindowIcon(InstallerIcon());
  StartProgramOnStartUp->setChecked(true);
  Proceed->setDefault(true);

  // Widgets created without a parent get this window as parent once their layout is installed on
  // it, and are deleted with it.
  auto* picture = new QLabel;
  picture->setPixmap(InstallerPicture(64));
  picture->setAlignment(Qt::AlignTop);
  auto* label = Named(new QLabel(QStringLiteral("Copy files to folder:")), "Label1");
  label->setBuddy(ProgramFolderEdit);
  ProgramFolderEdit->setMinimumWidth(320);

  auto* folder_row = new QHBoxLayout;
  folder_row->addWidget(ProgramFolderEdit, 1);
  folder_row->addWidget(BriowseProgramFolder);
  auto* choices = new QVBoxLayout;
  choices->addWidget(label);
  choices->addLayout(folder_row);
  choices->addSpacing(6);
  choices->addWidget(CreateItemInStartMenu);
  choices->addWidget(StartProgramOnStartUp);
  choices->addWidget(CopyProgramFilesOnly);
  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addSpacing(8);
  top->addLayout(choices, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Proceed);
  buttons->addWidget(Cancel);
  // Passing `this` installs the layout on the window; the nested layouts become its children
  // through addLayout.
  auto* window = new QVBoxLayout(this);
  window->addLayout(top);
  window->addSpacing(10);
  window->addLayout(buttons);

  connect(BriowseProgramFolder, &QPushButton::clicked, this, &TForm1::BriowseProgramFolderClick);
  // clicked is sent for the user's clicks, not for setChecked() calls in code.
  connect(CopyProgramFilesOnly, &QCheckBox::clicked, this, &TForm1::CopyProgramFilesOnlyClick);
  connect(Proceed, &QPushButton::clicked, this, &TForm1::ProceedClick);
  connect(Cancel, &QPushButton::clicked, this, &TForm1::CancelClick);
}

void TForm1::BriowseProgramFolderClick() {
  TBrowseDirectoryDialog picker(this);
  picker.SetDirectory(ProgramFolderEdit->text());
  picker.SetTitle(QStringLiteral("Select a folder where the program will reside"));
  // When Execute returns false the typed folder stays as it was.
  if (picker.Execute()) ProgramFolderEdit->setText(picker.Directory());
}

void TForm1::CopyProgramFilesOnlyClick() {
  // A copy of the program files alone is not registered, so both registration choices are greyed
  // out. Their check marks stay and count again once this box is cleared.
  const bool registering = !CopyProgramFilesOnly->isChecked();
  CreateItemInStartMenu->setEnabled(registering);
  StartProgramOnStartUp->setEnabled(registering);
}

void TForm1::CancelClick() { close(); }

void TForm1::ProceedClick() {
  // The text is checked before the slash is added: empty text fails here, whereas
  // WithTrailingSlash would turn it into "/".
  const QString problem = TargetFolderProblem(ProgramFolderEdit->text());
  if (!problem.isEmpty()) {
    QMessageBox::warning(this, windowTitle(), problem);
    return;
  }
  const QString target = WithTrailingSlash(ProgramFolderEdit->text());
  const QStringList failed =
      CopyDistribution(source_folder_, target, CopyProgramFilesOnly->isChecked(), own_name_);
  if (!failed.isEmpty()) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("These files could not be copied to %1:\n%2")
                             .arg(target, failed.join(u'\n')));
    // The window stays open and nothing is registered, so the user can change the folder or try
    // again. Files already copied remain in place.
    return;
  }
  Register(target);
  if (QMessageBox::question(this, windowTitle(), QStringLiteral("Start Quorvane now?"),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
    StartInstalledProgram(target);
  }
  // Closing the last window ends the message loop, and with it InstallerMain.
  close();
}

// Failed commands are not reported: the program is in place all the same.
void TForm1::Register(const QString& target_folder) {
  // One object must run the whole list, because it remembers the current group from one command to
  // the next.
  ProgramManager program_manager;
  QStringList commands;
  // A disabled box can still be checked: StartProgramOnStartUp starts out checked and keeps its
  // mark while CopyProgramFilesOnly disables it. Both states are therefore tested.
  if (CreateItemInStartMenu->isEnabled() && CreateItemInStartMenu->isChecked()) {
    commands += GroupCommands(target_folder);
  }
  if (StartProgramOnStartUp->isEnabled() && StartProgramOnStartUp->isChecked()) {
    // The start-up commands may follow the menu group's, since their ShowGroup switches to Startup
    // before their AddItem.
    commands += StartupCommands(target_folder);
  }
  for (const QString& command : commands) program_manager.Execute(command);
}
