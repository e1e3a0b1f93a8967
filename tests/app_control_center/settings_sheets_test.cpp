// The settings sheets and the message properties dialog: every field loads
// from the stores and saves to setup.ini and state.ini, read back with
// Python's configparser; the mailbox address follows account and server;
// ranges, inverted boxes, the page rule's neighbours and what the sheets
// refuse, as tables.
#include <brontel/content.h>
#include <brontel/setup.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/control_center/field_hints.h"
#include "app/control_center/mailbox_sheets.h"
#include "app/control_center/message_properties.h"
#include "app/control_center/node_kinds.h"
#include "app/date_time.h"
#include "tests/app_control_center/control_center_fixture.h"
#include "tests/app_support/dial_up_provider.h"
#include "tests/app_support/sample_content.h"
#include "tests/platform_ini/configparser_dump.h"

namespace cctest {
namespace {

using Ini = std::map<std::string, std::string>;

// Each test plays an owner at the window: it seeds a store, opens the control center, selects a
// tree node so that its sheet loads, edits fields, and selects another node so that the sheet
// saves. The result is then read from the file on disk, or from the store where the file holds a
// value scrambled or elsewhere. Seeding therefore comes before the Select that is to show it, and
// reading comes after the Leave that is to save it. The properties dialog is the exception: it is
// built directly on program_, with no window open.
class SettingsSheetsTest : public ControlCenterTest {
 protected:
  // The section "Quorvane" of a file of the program folder as Python's
  // configparser reads it, keys as written.
  Ini ReadIni(const char* file) {
    Ini values;
    std::istringstream lines(initest::ConfigparserDump(program_folder_, program_folder_.File(file)));
    for (std::string line; std::getline(lines, line);) {
      const size_t key = line.find('|');
      const size_t value = line.find('|', key + 1);
      // Only the first two bars split a line, so a value may hold bars of its own. In
      // "Quorvane|FTP Account|web" they stand at 8 and 20: the key is the 11 characters from 9,
      // the value everything from 21.
      if (line.substr(0, key) == "Quorvane") values[line.substr(key + 1, value - key - 1)] = line.substr(value + 1);
    }
    return values;
  }
  // Replaces the field's text through key events, so that the sheet sees edits as from a keyboard.
  // An empty text sends no keys and leaves the old content standing, so this cannot be used to
  // clear a field.
  static void Type(QLineEdit* field, const QString& text) {
    QFocusEvent focus(QEvent::FocusIn);
    // sendEvent delivers before it returns, so the event may live on the stack and the placeholder
    // is gone before selectAll marks what the first key will replace.
    QCoreApplication::sendEvent(field, &focus);  // entering removes a placeholder
    field->selectAll();
    QTest::keyClicks(field, text);
  }
  // Moves to the Messages node, which makes the sheet shown until then save itself. A test of the
  // Messages sheet has to go to some other node instead, as there would be nothing to leave.
  void Leave() { Select(center_->TopNode(node::kMessages)); }
};

TEST_F(SettingsSheetsTest, TextSettingsLoadAndSave) {
  const struct {
    node::Kind sheet;
    const char* field;
    const char* key;
    const char* stored;
    // Differs from the stored text just for the remote folder: "/www" reads back as "/www/". The
    // slash is added on reading, since "/public_html" is found in the file below exactly as typed.
    const char* shown;  // as the store reads it back
    const char* typed;
    bool password;  // masked, and scrambled in the file
  } rows[] = {
      {node::kMailbox, "POPServerEdit", "POP3 Server", "pop.example.org", "pop.example.org", "mail.example.net", false},
      {node::kMailbox, "POPAccountEdit", "POP3 Account", "club", "club", "forum", false},
      {node::kMailbox, "POPPasswordEdit", "POP3 Password", "s3cret word", "s3cret word", "other pass", true},
      {node::kMailbox, "EmailAddressEdit", "E-mail Address", "news@example.org", "news@example.org",
       "forum@example.net", false},
      {node::kUploadServer, "FTPServerEdit", "FTP Server", "ftp.example.org", "ftp.example.org", "web.example.net",
       false},
      {node::kUploadServer, "FTPAccountEdit", "FTP Account", "web", "web", "site", false},
      {node::kUploadServer, "FTPPasswordEdit", "FTP Password", "pw", "pw", "new pw", true},
      {node::kUploadServer, "RemoteFolderEdit", "Remote Directory", "/www", "/www/", "/public_html", false},
  };
  for (const auto& row : rows) program_.setup->String(row.key, row.stored);
  Open();
  for (const auto& row : rows) {
    Select(center_->TopNode(row.sheet));
    auto* field = Field<QLineEdit>(row.field);
    EXPECT_EQ(field->text(), row.shown) << row.field;
    EXPECT_EQ(field->echoMode() == QLineEdit::Password, row.password) << row.field;
    // A sheet is entered once per row, so the mailbox sheet loads and saves four times. Each save
    // has to keep what the earlier rows typed, because the file is read only after the last one.
    Type(field, row.typed);
    Leave();
  }
  const Ini ini = ReadIni("setup.ini");
  for (const auto& row : rows) {
    ASSERT_TRUE(ini.count(row.key)) << row.key;
    // Two checks make the case for a password: the raw file must not show it, and the store must
    // still give back the typed text. Either alone would pass for a value that was lost or left
    // readable.
    if (row.password) {
      EXPECT_NE(ini.at(row.key), row.typed) << row.key << ": the file keeps it scrambled";
      EXPECT_STREQ(program_.setup->String(row.key), row.typed);
    } else {
      EXPECT_EQ(ini.at(row.key), row.typed) << row.key;
    }
  }
}

// The address is derived as long as it is a placeholder or equals account@server, and needs both
// parts before it appears. Once it differs from them, later changes to either part leave it alone.
TEST_F(SettingsSheetsTest, TheAddressFollowsAccountAndServerUntilTheOwnerTypesOne) {
  program_.setup->String("E-mail Address", "");
  Open();
  Select(center_->TopNode(node::kMailbox));
  auto* server = Field<QLineEdit>("POPServerEdit");
  auto* account = Field<QLineEdit>("POPAccountEdit");
  auto* address = Field<QLineEdit>("EmailAddressEdit");
  // The cast is unchecked and holds only because the mailbox node was selected just before; it is
  // needed to reach Following().
  auto* sheet = static_cast<TPOP3Sheet*>(center_->ShownSheet());
  EXPECT_TRUE(ShowsPlaceholder(address)) << "fresh settings: the store's \"@\" is no address";
  // The placeholder is the field's real text, so text() returns it like an entry. ShowsPlaceholder
  // is what tells the two apart.
  EXPECT_EQ(address->text(), "E-mail address of BBS (required)");

  Type(server, "pop.example.org");
  EXPECT_TRUE(ShowsPlaceholder(address)) << "no account yet";
  Type(account, "club");
  EXPECT_EQ(address->text(), "club@pop.example.org");
  // The keys arrive one by one, so following has to last through partial names such as "m" and
  // "ma", and not just through a single swap of one whole server for another.
  Type(server, "mail.example.org");
  EXPECT_EQ(address->text(), "club@mail.example.org") << "an address equal to account@server keeps following";
  Type(address, "owner@example.com");
  EXPECT_FALSE(sheet->Following());
  Type(account, "forum");
  EXPECT_EQ(address->text(), "owner@example.com") << "an address of the owner's own stays";
  Leave();
  EXPECT_EQ(ReadIni("setup.ini").at("E-mail Address"), "owner@example.com");
}

TEST_F(SettingsSheetsTest, ServerNamesWithBlanksOrAtSignsShowRedAndAreSavedAllTheSame) {
  Open();
  Select(center_->TopNode(node::kUploadServer));
  auto* server = Field<QLineEdit>("FTPServerEdit");
  const struct {
    const char* name;
    bool red;
  } cases[] = {{"ftp.example.org", false}, {"ftp example.org", true}, {"me@ftp.example.org", true}};
  // The color has to go both ways with the text: the first name must not be red, the other two
  // must. It only warns, as the last name typed is red when the sheet is left and is still the one
  // saved.
  for (const auto& c : cases) {
    Type(server, c.name);
    EXPECT_EQ(server->palette().color(QPalette::Text) == QColor(255, 0, 0), c.red) << c.name;
  }
  Leave();
  EXPECT_EQ(ReadIni("setup.ini").at("FTP Server"), "me@ftp.example.org");
}

TEST_F(SettingsSheetsTest, PassiveModeIsAFlag) {
  Open();
  Select(center_->TopNode(node::kUploadServer));
  auto* passive = Field<QCheckBox>("PassiveModeCheckBox");
  EXPECT_FALSE(passive->isChecked());
  passive->click();
  Leave();
  EXPECT_EQ(ReadIni("setup.ini").at("Passive FTP Data Mode"), "1");
  // The checkbox pointer from before is used again, which relies on the sheet keeping its widgets
  // while another node is shown. Coming back loads the flag from the store.
  Select(center_->TopNode(node::kUploadServer));
  EXPECT_TRUE(passive->isChecked());
}

// One field that cannot be stored must not stop the save: it gives one message naming its key, its
// old value stays in the file, and the remaining fields are written.
TEST_F(SettingsSheetsTest, ASettingTheFileCannotTakeIsToldNotDropped) {
  program_.setup->String("Remote Directory", "/www");
  Open();
  Select(center_->TopNode(node::kUploadServer));
  Type(Field<QLineEdit>("RemoteFolderEdit"), QString(300, QLatin1Char('x')));
  Type(Field<QLineEdit>("FTPAccountEdit"), "web");
  Leave();
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(errors_[0].startsWith("Cannot save the setting \"Remote Directory\"")) << errors_[0].toStdString();
  const Ini ini = ReadIni("setup.ini");
  EXPECT_EQ(ini.at("Remote Directory"), "/www");
  EXPECT_EQ(ini.at("FTP Account"), "web") << "the other fields are saved";
}

TEST_F(SettingsSheetsTest, ALeftSheetThatWasNotChangedWritesNothing) {
  program_.setup->String("POP3 Server", "pop.example.org");
  Open();
  // Taken after Open, so that anything written while the window starts does not count as a change
  // made by a sheet.
  const std::string before = qvtest::ReadFile(program_folder_.File("setup.ini"));
  // Saving on a mere visit would do harm here: the dial-up sheet clears its keys when there is no
  // provider, and the schedule sheet shows an out-of-range interval as a different number.
  for (node::Kind kind : {node::kMailbox, node::kUploadServer, node::kDialUp, node::kSchedule}) {
    Select(center_->TopNode(kind));
    Leave();
  }
  EXPECT_EQ(qvtest::ReadFile(program_folder_.File("setup.ini")), before);
}

TEST_F(SettingsSheetsTest, DialUpWithoutAProviderSaysSoAndClearsItsKeys) {
  TSetup& setup = *program_.setup;
  setup.String("Dial-Up Networking Entry", "Office");
  setup.Integer("Use dial-up Networking", 1);
  Open();
  Select(center_->TopNode(node::kDialUp));
  auto* use = Field<QCheckBox>("UseDialupNetworkingCheckBox");
  EXPECT_FALSE(use->isEnabled());
  EXPECT_FALSE(use->isChecked());
  EXPECT_TRUE(Field<QLabel>("DialUpUnavailableLabel")->text().contains("not available"));
  EXPECT_FALSE(Field<QComboBox>("DialupNetworkingConnectionComboBox")->isEnabled());
  // The box is disabled and cannot be clicked, so the sheet is marked as changed by hand. Leaving
  // then saves what it shows, an unchecked box and no entry, over the stored 1 and "Office".
  center_->ShownSheet()->SetModified(true);
  Leave();
  const Ini ini = ReadIni("setup.ini");
  EXPECT_EQ(ini.at("Use dial-up Networking"), "0");
  EXPECT_EQ(ini.at("Dial-Up Networking Entry"), "");
  EXPECT_EQ(ini.at("Dial-Up Networking Account"), "");
}

TEST_F(SettingsSheetsTest, DialUpListsThePhoneBookAndSavesTheChosenEntry) {
  // Has to exist before the sheet is entered and stay in scope to the end of the test, since the
  // sheet is loaded twice from it.
  apptest::ScopedDialUpProvider provider(program_folder_.File("script.txt"), "entry Office\nentry Home\n");
  ASSERT_TRUE(provider.Loaded());
  TSetup& setup = *program_.setup;
  setup.String("Dial-Up Networking Account", "me");
  Open();
  Select(center_->TopNode(node::kDialUp));
  auto* use = Field<QCheckBox>("UseDialupNetworkingCheckBox");
  auto* entry = Field<QComboBox>("DialupNetworkingConnectionComboBox");
  EXPECT_TRUE(use->isEnabled());
  EXPECT_FALSE(use->isChecked());
  ASSERT_EQ(entry->count(), 2);
  EXPECT_EQ(entry->itemText(0), "Home") << "sorted";
  EXPECT_EQ(entry->currentText(), "Home") << "no entry chosen yet: the first";
  EXPECT_FALSE(entry->isEnabled());
  EXPECT_FALSE(Field<QLabel>("DialUpUnavailableLabel")->isVisible());
  use->click();
  EXPECT_TRUE(entry->isEnabled());
  EXPECT_TRUE(Field<QLineEdit>("DialupNetworkingAccountEdit")->isEnabled());
  // Index 1 is Office, as the list is sorted although the script names Office first. Picking it
  // and not the preselected Home proves that the choice is saved, not the default.
  entry->setCurrentIndex(1);
  Type(Field<QLineEdit>("DialupNetworkingPasswordEdit"), "dial pw");
  Leave();
  Ini ini = ReadIni("setup.ini");
  EXPECT_EQ(ini.at("Use dial-up Networking"), "1");
  EXPECT_EQ(ini.at("Dial-Up Networking Entry"), "Office");
  EXPECT_EQ(ini.at("Dial-Up Networking Account"), "me");
  EXPECT_NE(ini.at("Dial-Up Networking Password"), "dial pw");
  EXPECT_STREQ(program_.setup->String("Dial-Up Networking Password"), "dial pw");

  Select(center_->TopNode(node::kDialUp));
  EXPECT_TRUE(use->isChecked());
  EXPECT_EQ(entry->currentText(), "Office");
  // Only the box is cleared here; the entry was Office when it was clicked. The empty entry in the
  // file therefore comes from the save, not from a changed selection.
  use->click();
  Leave();
  ini = ReadIni("setup.ini");
  EXPECT_EQ(ini.at("Use dial-up Networking"), "0");
  EXPECT_EQ(ini.at("Dial-Up Networking Entry"), "") << "a cleared box clears what it would dial";
}

TEST_F(SettingsSheetsTest, ScheduleIntervalRangesAndInvertedBoxes) {
  const struct {
    int32_t stored;
    // 0 counts as not set and shows 30; other values are held within 1 to 59, so 75 shows as 59
    // and -4 as 1.
    int shown;
  } intervals[] = {{0, 30}, {1, 1}, {45, 45}, {59, 59}, {75, 59}, {-4, 1}};
  Open();
  for (const auto& i : intervals) {
    program_.setup->Integer("Agent Run Time Interval", i.stored);
    Select(center_->TopNode(node::kSchedule));
    EXPECT_EQ(Field<QSpinBox>("TimeIntervalUpDown")->value(), i.shown) << i.stored;
    Leave();
    // The correction is for display only. Putting 59 in the spin box for a stored 75 must not mark
    // the sheet as changed, or looking at it would rewrite the setting.
    EXPECT_EQ(program_.setup->Number("Agent Run Time Interval"), i.stored) << "left unchanged: nothing stored";
  }

  const struct {
    int on_demand, hide_icon, idle_only;
    // The first two boxes say the opposite of their keys: 0 for dialling on demand checks
    // "established only", and 0 for hiding the icon checks "show icon". The idle box follows its
    // key directly.
    bool online_only, show_icon, idle_box;
  } flags[] = {{0, 0, 0, true, true, false}, {1, 1, 1, false, false, true}};
  for (const auto& f : flags) {
    program_.setup->Integer("Dial Up On Demand", f.on_demand);
    program_.setup->Integer("Hide System Tray Icon", f.hide_icon);
    program_.setup->Integer("Run During Idle Time Only", f.idle_only);
    Select(center_->TopNode(node::kSchedule));
    EXPECT_EQ(Field<QCheckBox>("DUNEstablishedOnlyCheckBox")->isChecked(), f.online_only);
    EXPECT_EQ(Field<QCheckBox>("ShowIconInTrayCheckBox")->isChecked(), f.show_icon);
    EXPECT_EQ(Field<QCheckBox>("RunWhenIdleCheckBox")->isChecked(), f.idle_box);
    Leave();
  }

  // The clicks below start from the last row of flags, where all three keys are 1: the online box
  // is clear and the idle box checked. The icon box is left alone, which is why its key is still 1
  // at the end. Dial-up is set to 1 first so that its fall to 0 can be seen.
  program_.setup->Integer("Use dial-up Networking", 1);
  Select(center_->TopNode(node::kSchedule));
  Field<QSpinBox>("TimeIntervalUpDown")->setValue(12);
  Field<QCheckBox>("DUNEstablishedOnlyCheckBox")->click();  // now checked
  Field<QCheckBox>("RunWhenIdleCheckBox")->click();          // now clear
  Leave();
  const Ini ini = ReadIni("setup.ini");
  EXPECT_EQ(ini.at("Agent Run Time Interval"), "12");
  EXPECT_EQ(ini.at("Dial Up On Demand"), "0");
  EXPECT_EQ(ini.at("Use dial-up Networking"), "0") << "waiting for a connection means dialling none";
  EXPECT_EQ(ini.at("Run During Idle Time Only"), "0");
  EXPECT_EQ(ini.at("Hide System Tray Icon"), "1");
}

TEST_F(SettingsSheetsTest, TheTrayBoxActsAtOnceOnAClickAndTheSettingWhenLeft) {
  std::vector<bool> shown;
  // Records each call in order, so the test sees how often the icon was switched as well as its
  // final state.
  program_.show_tray_icon = [&shown](bool show) { shown.push_back(show); };
  program_.setup->Integer("Hide System Tray Icon", 0);
  Open();
  Select(center_->TopNode(node::kSchedule));
  EXPECT_TRUE(shown.empty()) << "loading the sheet does not touch the icon";
  auto* box = Field<QCheckBox>("ShowIconInTrayCheckBox");
  box->click();
  EXPECT_EQ(shown, std::vector<bool>{false});
  EXPECT_EQ(program_.setup->Integer("Hide System Tray Icon"), 0) << "not yet stored";
  box->click();
  box->click();
  // The key 0 starts the box checked, so three clicks give hide, show, hide. Each click calls the
  // program once, while the setting is written just once, on leaving, with the final state.
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));
  Leave();
  EXPECT_EQ(ReadIni("setup.ini").at("Hide System Tray Icon"), "1");
}

TEST_F(SettingsSheetsTest, ScheduleShowsTheLastRunAndTheLastPagesInLocalTime) {
  Open();
  Select(center_->TopNode(node::kSchedule));
  EXPECT_EQ(Field<QLineEdit>("LastCheckTimeEdit")->text(), "") << "never run";
  EXPECT_EQ(Field<QLineEdit>("LastUpdateTimeEdit")->text(), "");
  Leave();

  // The two times are kept differently: the run in local time, the update in universal time. In a
  // zone one hour ahead, the 17:00 below has to show as 18:00, while 18:05:09 shows as it is.
  const QDateTime run(QDate(2026, 12, 24), QTime(18, 5, 9), Qt::LocalTime);
  program_.state->DateTime("Last Agent Run Time", ToDateTime(run));
  const QDateTime update(QDate(2026, 12, 24), QTime(17, 0, 0), Qt::UTC);
  program_.state->DateTime("Last Site Update Time", ToDateTime(update));  // kept in universal time
  Select(center_->TopNode(node::kSchedule));
  // The expected text comes from the same formatting function, so the check does not depend on the
  // machine's date format.
  EXPECT_EQ(Field<QLineEdit>("LastCheckTimeEdit")->text(), ShortDateLongTime(run));
  EXPECT_EQ(Field<QLineEdit>("LastUpdateTimeEdit")->text(), ShortDateLongTime(update.toLocalTime()));
  EXPECT_TRUE(Field<QLineEdit>("LastCheckTimeEdit")->isReadOnly());
}

// One sheet saves to two places: the limit goes into the forum's own file, the checkbox into
// setup.ini.
TEST_F(SettingsSheetsTest, ContainerSettingsTheForumLimitAndTheFlags) {
  TForum* forum = _CreateForum("Message forum", Data().c_str());
  forum->Number("Max Message Count", 20);
  // The forum has to be closed before the window opens, because a sheet cannot open one that is
  // held open elsewhere; the second half of the test relies on just that.
  _CloseForum(forum);
  Open();
  Select(center_->TopNode(node::kMessages));
  auto* limit = Field<QSpinBox>("MaxMessageCountEdit");
  EXPECT_EQ(limit->value(), 20);
  EXPECT_EQ(limit->minimum(), 5);
  EXPECT_EQ(limit->maximum(), 9999);
  limit->setValue(150);
  Field<QCheckBox>("AllowForumAttachmentCheckBox")->click();
  Select(center_->TopNode(node::kQuestions));
  forum = _OpenForum("Message forum", Data().c_str());
  EXPECT_EQ(forum->Number("Max Message Count"), 150);
  EXPECT_EQ(ReadIni("setup.ini").at("Allow attachment - Forum"), "1");

  Field<QCheckBox>("SaveAddressCheckBox")->click();
  // This Select also saves the questions sheet with its address box. The forum opened above is
  // still held, so the Messages sheet cannot read the limit again and keeps showing 150.
  Select(center_->TopNode(node::kMessages));  // the forum is held open here: its limit shows as last
  EXPECT_EQ(limit->value(), 150);
  limit->setValue(40);
  Select(center_->TopNode(node::kSites));
  // The 40 had nowhere to go. The handle held here still gives 150, and must be closed only after
  // this check, or the sheet could have opened the forum.
  EXPECT_EQ(forum->Number("Max Message Count"), 150) << "a forum that cannot be opened keeps its limit";
  _CloseForum(forum);
  EXPECT_EQ(ReadIni("setup.ini").at("Save Voter Address"), "1");
}

TEST_F(SettingsSheetsTest, PropertiesShowWhatTheTreeDoesNot) {
  TForum* forum = _CreateForum("Message forum", Data().c_str());
  const int32_t hello = apptest::AddMessage(forum, "hello", "Ann <ann@example.org>", "x");
  _CloseForum(forum);
  TMessagePropertiesDialog dialog(program_);
  dialog.SetMessage("Message forum", hello);
  // SetMessage names the message and FillFields loads it, so the two go in this order each time
  // the dialog turns to another message.
  dialog.FillFields();
  EXPECT_EQ(dialog.windowTitle(), "hello properties");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("SenderEdit")->text(), "Ann <ann@example.org>");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("DocumentTypeEdit")->text(), "text/plain");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("CharSetEdit")->text(), "iso-8859-1") << "the message class's default";
  const QString created = dialog.findChild<QLineEdit*>("CreateTimeEdit")->text();
  EXPECT_FALSE(created.isEmpty());
  // Only the first six characters are compared, as the clock moves on between adding the message
  // and this line.
  EXPECT_EQ(created.left(6), ShortDateLongTime(QDateTime::currentDateTime()).left(6)) << "today, local time";
  EXPECT_FALSE(dialog.findChild<QLineEdit*>("ModifyTimeEdit")->text().isEmpty());
  EXPECT_TRUE(dialog.findChild<QLineEdit*>("SenderEdit")->isReadOnly());

  // The forum holds a single message, so this index finds none. The same dialog is used again on
  // purpose: the fields must be emptied and the title fall back to the program's name.
  dialog.SetMessage("Message forum", hello + 10);
  dialog.FillFields();
  EXPECT_EQ(dialog.findChild<QLineEdit*>("SenderEdit")->text(), "") << "never the last message's values";
  EXPECT_EQ(dialog.windowTitle(), "Quorvane");
}

TEST_F(SettingsSheetsTest, TheMessageMenuOpensTheProperties) {
  TForum* forum = _CreateForum("Message forum", Data().c_str());
  apptest::AddMessage(forum, "hello", "a@example.org", "");
  _CloseForum(forum);
  Open();
  Select(Node("hello"));
  QStringList items;
  // The menu is read from the sheet without being shown. Separators become "-", so the comparison
  // covers the grouping and the order, and the ampersands cover the shortcut letters.
  for (QAction* action : center_->ShownSheet()->PopupMenu()->actions()) {
    items << (action->isSeparator() ? QStringLiteral("-") : action->text());
  }
  EXPECT_EQ(items, (QStringList{"&Delete", "Rena&me", "-", "&New", "-", "P&roperties"}));
}

}  // namespace
}  // namespace cctest
