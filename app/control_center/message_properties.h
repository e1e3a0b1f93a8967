// The message properties dialog: what the tree does not show of one forum
// message (sender, document type, character set, creation and change
// times), read-only. Made once with the control center; shown modally from
// the message menu's "Properties".
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLineEdit;
class QShowEvent;
struct ProgramContext;

class TMessagePropertiesDialog : public QDialog {
 public:
  explicit TMessagePropertiesDialog(ProgramContext& program, QWidget* parent = nullptr);

  // The message the dialog shows next: its forum's name (without folder
  // and extension) and its index there.
  void SetMessage(const std::string& forum_name, uint32_t message_index);

  // Fills the fields from the message: first emptied, so a forum or a
  // message that cannot be opened shows nothing rather than the last
  // message's values. Nothing is written. Runs whenever the dialog shows.
  void FillFields();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ProgramContext& program_;
  uint32_t message_index_ = 0;
  std::string forum_name_;
  QLineEdit* sender_;
  QLineEdit* document_type_;
  QLineEdit* char_set_;
  QLineEdit* created_;
  QLineEdit* modified_;
};
