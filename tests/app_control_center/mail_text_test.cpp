// Text that comes from mail (subjects, senders, bodies, link names) is shown
// as it stands wherever the control center shows it: markup is never
// rendered, a window title's modified-mark placeholder "[*]" is no
// placeholder, and the boxes that quote an item show their text plainly.
#include <brontel/content.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include "app/control_center/message_properties.h"
#include "tests/app_control_center/control_center_fixture.h"
#include "tests/app_support/sample_content.h"

namespace cctest {
namespace {

const char kSubject[] = "<b>x</b> [*] <img src=x>";
const char kSender[] = "<i>Eve</i> <eve@example.org>";
const char kBody[] = "<p>not a paragraph</p>\r\n<script>alert(1)</script>\r\n";
const char kLinkName[] = "<a href=\"http://example.org/\">site</a>";

class MailTextTest : public ControlCenterTest {
 protected:
  void SetUp() override {
    ControlCenterTest::SetUp();
    // The forum and the link list are filled and closed before a test opens the window, which then
    // finds their items as nodes. index_ is kept for the properties dialog, which addresses a
    // message by number.
    TForum* forum = _CreateForum("Message forum", Data().c_str());
    index_ = apptest::AddMessage(forum, kSubject, kSender, kBody);
    _CloseForum(forum);
    TLinkList* list = _CreateLinkList("Resource list", Data().c_str());
    apptest::AddLink(list, kLinkName, "http://example.org/", "<u>summary</u>");
    _CloseLinkList(list);
  }

  // No label below `window` shows mail text through rich-text detection,
  // and no tool tip quotes it unescaped.
  static void ExpectNoRichText(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
      // A QLabel guesses its format by default and renders text that looks like tags, so a label
      // holding "<" has to be set to plain text. Labels without it may keep the default.
      if (label->text().contains(QLatin1Char('<'))) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
      }
    }
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      // Tool tips have no format setting to check, so this looks for the raw start of the subject
      // instead.
      EXPECT_FALSE(widget->toolTip().contains(QStringLiteral("<b>x"))) << widget->objectName().toStdString();
    }
  }

  int32_t index_ = 0;
};

TEST_F(MailTextTest, SubjectsSendersBodiesAndNamesShowAsTheyStand) {
  Open();
  QTreeWidgetItem* message = Node(QString::fromLatin1(kSubject));
  QTreeWidgetItem* link = Node(QString::fromLatin1(kLinkName));
  for (QTreeWidgetItem* item : {message, link}) {
    ASSERT_NE(item, nullptr);
    // An item returns an invalid value for a role that was never set, which differs from an empty
    // tool tip.
    EXPECT_FALSE(item->data(0, Qt::ToolTipRole).isValid()) << "a node has no tool tip to render";
  }
  Select(message);
  EXPECT_EQ(Field<QLineEdit>("MessageSubjectEdit")->text(), kSubject);
  EXPECT_EQ(Field<QLineEdit>("MessageFromEdit")->text(), kSender);
  // The stored CRLF pairs show as single line breaks, and the one that ends the body adds no empty
  // last line.
  EXPECT_EQ(Field<QPlainTextEdit>("MessageTextMemo")->toPlainText(),
            "<p>not a paragraph</p>\n<script>alert(1)</script>");
  ExpectNoRichText(center_.get());
  Select(link);
  EXPECT_EQ(Field<QLineEdit>("LinkNameEdit")->text(), kLinkName);
  EXPECT_EQ(Field<QPlainTextEdit>("LinkSummaryMemo")->toPlainText(), "<u>summary</u>");
  ExpectNoRichText(center_.get());
}

TEST_F(MailTextTest, ThePropertiesTitleShowsTheSubjectAsItStands) {
  TMessagePropertiesDialog dialog(program_);
  dialog.SetMessage("Message forum", index_);
  dialog.show();  // fills the fields
  // windowTitle would return the string as it was set. The native window's title is what remains
  // after Qt has dealt with the placeholder, and its handle exists only once the dialog has been
  // shown.
  ASSERT_NE(dialog.windowHandle(), nullptr);
  EXPECT_EQ(dialog.windowHandle()->title(), QString::fromLatin1(kSubject) + " properties");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("SenderEdit")->text(), kSender);
  ExpectNoRichText(&dialog);
  dialog.hide();
}

TEST_F(MailTextTest, TheBoxesShowTheirTextPlainly) {
  // These are the real message boxes, not the recording callbacks that the fixture gives the
  // window.
  const ControlCenterBoxes boxes = MessageBoxes(nullptr);
  std::vector<Qt::TextFormat> formats;
  std::vector<QString> texts;
  // Has to be called before each box opens: the box blocks its caller, and the timer then fires
  // inside the box's own event loop, reads it and rejects it so that the call returns.
  const auto answer_box = [&] {
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      formats.push_back(box->textFormat());
      texts.push_back(box->text());
      box->reject();
    });
  };
  const QString text = QStringLiteral("Cannot save the message \"") + QString::fromLatin1(kSubject) + "\"";
  answer_box();
  boxes.error(text);
  answer_box();
  boxes.keep_changes(text);
  // If no box was active when a timer fired, nothing was recorded and the count falls short here.
  ASSERT_EQ(formats.size(), 2u);
  for (size_t i = 0; i < formats.size(); ++i) {
    EXPECT_EQ(formats[i], Qt::PlainText);
    EXPECT_EQ(texts[i], text);
  }
}

}  // namespace
}  // namespace cctest
