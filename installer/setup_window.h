// The installer's one window: the target folder, three choices, Proceed and
// Cancel.
#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `source_folder` (ending in "/") holds the distribution; `own_name` is the
  // installer's file name there, never copied.
  TForm1(const QString& source_folder, const QString& own_name, QWidget* parent = nullptr);

 private slots:
  void BriowseProgramFolderClick();
  void CopyProgramFilesOnlyClick();
  void ProceedClick();
  void CancelClick();

 private:
  void Register(const QString& target_folder);

  QString source_folder_;
  QString own_name_;
  QLineEdit* ProgramFolderEdit;
  QPushButton* BriowseProgramFolder;
  QCheckBox* CreateItemInStartMenu;
  QCheckBox* StartProgramOnStartUp;
  QCheckBox* CopyProgramFilesOnly;
  QPushButton* Proceed;
  QPushButton* Cancel;
};
