// Placeholders in empty fields and the field checks: a hint shows in the
// placeholder font until the field is entered, never counts as a change,
// never names a node and is never saved; invalid text shows in red and is
// saved all the same.
#include <brontel/content.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTreeWidgetItem>

#include "app/control_center/field_hints.h"
#include "app/control_center/node_kinds.h"
#include "tests/app_control_center/control_center_fixture.h"
#include "tests/app_support/sample_content.h"

namespace cctest {
namespace {

class PlaceholdersTest : public ControlCenterTest {
 protected:
  // The event is sent straight to the field, so the test does not depend on the window being
  // active or really getting the focus.
  static void Enter(QLineEdit* field) {
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(field, &focus);
  }
  static bool Red(QLineEdit* field) { return field->palette().color(QPalette::Text) == QColor(255, 0, 0); }
};

TEST_F(PlaceholdersTest, EmptyFieldsShowTheirHintsUntilEntered) {
  TForum* forum = _CreateForum("Message forum", Data().c_str());
  const int32_t index = apptest::AddMessage(forum, "", "", "");
  _CloseForum(forum);
  Open();
  // The node is taken by position because its label is empty and gives Node nothing to look for.
  QTreeWidgetItem* message = center_->TopNode(node::kMessages)->child(0);
  Select(message);
  auto* from = Field<QLineEdit>("MessageFromEdit");
  auto* subject = Field<QLineEdit>("MessageSubjectEdit");
  EXPECT_EQ(from->text(), "Name and/or e-mail address of sender (optional)");
  EXPECT_EQ(subject->text(), "Subject of message (optional)");
  EXPECT_TRUE(ShowsPlaceholder(from));
  EXPECT_TRUE(from->isReadOnly());
  EXPECT_EQ(from->font().family(), "Arial Narrow");
  EXPECT_EQ(from->font().pointSize(), 8);
  EXPECT_EQ(message->text(0), "") << "the hint never names the node";
  // Putting the hint into the field changes its text, yet the sheet must not take that for an
  // edit, or merely looking at a message would rewrite it.
  EXPECT_FALSE(center_->ShownSheet()->Modified());

  Enter(from);
  EXPECT_EQ(from->text(), "");
  EXPECT_FALSE(ShowsPlaceholder(from));
  EXPECT_FALSE(from->isReadOnly());
  EXPECT_NE(from->font().family(), "Arial Narrow");
  EXPECT_FALSE(center_->ShownSheet()->Modified()) << "removing a placeholder is no change";
  // The same kind of text change counts once the placeholder is gone, so the sheet tells hints
  // from content and does not just ignore changes made by code.
  from->setText("Eve <eve@example.org>");
  EXPECT_TRUE(center_->ShownSheet()->Modified());

  // Selecting another node saves the sheet. The subject was never entered, so its field still
  // holds the hint at this moment.
  Select(center_->TopNode(node::kMessages));
  EXPECT_EQ(MessageText(index, "FROM"), "Eve <eve@example.org>");
  EXPECT_EQ(MessageText(index, "SUBJECT"), "") << "the hint still shown in the subject is not saved";
}

TEST_F(PlaceholdersTest, AMaskedFieldShowsItsHintUnmaskedAndGetsTheMaskBack) {
  // The hint functions work on the line edits below any widget, so a bare one is enough and no
  // control center is opened.
  QWidget sheet;
  auto* password = new QLineEdit(&sheet);
  password->setEchoMode(QLineEdit::Password);
  SetHint(password, QStringLiteral("Password of account (required)"));
  ShowPlaceholders(&sheet);
  // With the mask left on, the hint would appear as a row of dots. The old echo mode has to come
  // back with the removal, or a password typed next would be readable.
  EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(password->text(), "Password of account (required)");
  RemovePlaceholders(&sheet);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(password->text(), "");

  password->setText("secret");
  ShowPlaceholders(&sheet);
  EXPECT_EQ(password->text(), "secret") << "only empty fields show a hint";
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

TEST_F(PlaceholdersTest, FieldChecksShowInvalidTextInRed) {
  struct Case {
    const char* text;
    bool server_valid;
    bool question_valid;
  };
  // The two checks differ: one blank is wrong in a server name but fine in a question name, as in
  // "Best day", while "a*b" is the reverse. Two blanks in a row fail both.
  const Case cases[] = {
      {"pop.example.org", true, true}, {"pop example.org", false, true}, {"ann@pop.example.org", false, true},
      {"Two  blanks", false, false},   {"<b>", true, false},             {"Why!", true, false},
      {"a*b", true, false},            {"a\\b", true, false},            {"a/b", true, false},
      {"Best day", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidServerName(QString::fromLatin1(c.text)), c.server_valid) << c.text;
  }

  apptest::MakeQuestion(Data(), "Trip", 0, {});
  Open();
  Select(Node("Trip"));
  auto* name = Field<QLineEdit>("QuestionNameEdit");
  // The colour follows each text at once. Nothing is saved while the sheet stays selected, so
  // these ten names cause no rename and no error.
  for (const Case& c : cases) {
    name->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(Red(name), !c.question_valid) << c.text;
  }
  name->setText("Trip / Tour");
  EXPECT_TRUE(Red(name));
  // Leaving the sheet tries the rename to the last text, and that single attempt gives the one
  // error.
  Select(center_->TopNode(node::kQuestions));
  ASSERT_EQ(errors_.size(), 1u) << "the engine refuses the file name; the field only showed it";
  EXPECT_EQ(errors_[0], "Cannot rename Trip to Trip / Tour");
}

}  // namespace
}  // namespace cctest
