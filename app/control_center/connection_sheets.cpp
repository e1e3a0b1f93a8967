/*
 * Edits the dial-up settings and the schedule of runs. Loading fills the widgets from the setup,
 * the state store and the phone book; a change by the user marks the sheet modified; saving writes
 * the values back and reports the keys the setup refused in one go. The two sheets meet in one
 * setting, "Use dial-up Networking": the dial-up sheet sets it from its box, and the schedule
 * sheet turns it off when it is saved with its online-only box checked.
 */
#include "app/control_center/connection_sheets.h"

#include <brontel/dialup.h>
#include <brontel/setup.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "app/control_center/control_center.h"
#include "app/control_center/field_hints.h"
#include "app/date_time.h"
#include "app/program_context.h"
#include "app/text_convert.h"

namespace {

constexpr int kShortestInterval = 1;
constexpr int kLongestInterval = 59;
constexpr int kDefaultInterval = 30;

// The phone book's entries, sorted; empty without a provider.
QStringList PhoneBookEntries() {
  QStringList entries;
  TRasEntryList* list = _StartRasSearch();
  if (list == nullptr) return entries;
  for (const char* name = _FindFirstRasEntry(list); name != nullptr; name = _FindNextRasEntry(list)) {
    entries << FromCp1252(name);
  }
  _EndRasSearch(list);
  entries.sort(Qt::CaseInsensitive);
  return entries;
}

// A time of the state store as the system shows it (stored in local time,
// or in universal time); empty for a time never stored.
QString ShownTime(TPersistentState& state, const char* key, bool universal) {
  if (state.Number(key) == 0) return QString();
  // The flag says how the stored value is to be read. The conversion on the next line shifts a
  // universal time to the local zone and leaves a local one as it is.
  const QDateTime when = FromDateTime(state.DateTime(key), universal ? Qt::UTC : Qt::LocalTime);
  return ShortDateLongTime(when.toLocalTime());
}

}  // namespace

TDialUpSheet::TDialUpSheet(TControlCenter& center)
    : TSettingsSheet(center, "ServersSheet", QStringLiteral("Dial-up networking")) {
  use_ = new QCheckBox(QStringLiteral("Use dial-up networking "), this);
  use_->setObjectName(QStringLiteral("UseDialupNetworkingCheckBox"));
  Form()->addRow(use_);
  entry_ = new QComboBox(this);
  entry_->setObjectName(QStringLiteral("DialupNetworkingConnectionComboBox"));
  entry_->setEditable(true);
  // The user may type an entry the phone book lacks; pressing Enter does not add it to the list.
  entry_->setInsertPolicy(QComboBox::NoInsert);
  SetHint(entry_->lineEdit(), QStringLiteral("Dial-up connection entry (required)"));
  Form()->addRow(QStringLiteral("&Dial-up networking connection:"), entry_);
  account_ = AddEdit(Form(), "DialupNetworkingAccountEdit", QStringLiteral("&Account:"),
                     QStringLiteral("Name for logging into dial-up server (required)"));
  password_ = AddEdit(Form(), "DialupNetworkingPasswordEdit", QStringLiteral("&Password:"),
                      QStringLiteral("Password for account (required)"));
  password_->setEchoMode(QLineEdit::Password);
  unavailable_ = new QLabel(this);
  unavailable_->setObjectName(QStringLiteral("DialUpUnavailableLabel"));
  unavailable_->setWordWrap(true);
  Form()->addRow(unavailable_);
  WatchEdit(entry_->lineEdit());
  WatchEdit(account_);
  WatchEdit(password_);
  // Reacts to clicks, not to every change of state, so setting the box from code while loading
  // does not mark the sheet modified.
  connect(use_, &QCheckBox::clicked, this, [this] {
    SetModified(true);
    FollowBox();
  });
}

void TDialUpSheet::Load() {
  // The result only chooses between the two messages below; whether the box can be used depends on
  // the entries found.
  const bool provider = _LoadRasDLL() != 0;
  const QStringList entries = PhoneBookEntries();
  entry_->clear();
  entry_->addItems(entries);
  TSetup& setup = Center().Setup();
  use_->setEnabled(!entries.isEmpty());
  // Reads the enabled state set one line above, so with an empty phone book the box shows off even
  // when the setting is 1.
  use_->setChecked(use_->isEnabled() && setup.Integer("Use dial-up Networking") != 0);
  QString entry = FromCp1252(setup.String("Dial-Up Networking Entry"));
  if (entry.isEmpty() && !entries.isEmpty()) entry = entries.first();
  // Set as text after the list is filled, because filling may select the first entry, and because
  // a stored entry that has left the phone book must still be shown.
  entry_->setEditText(entry);
  account_->setText(FromCp1252(setup.String("Dial-Up Networking Account")));
  password_->setText(FromCp1252(setup.String("Dial-Up Networking Password")));
  unavailable_->setText(!provider ? QStringLiteral("Dial-up networking is not available: this computer has no "
                                                   "dial-up provider.")
                        : entries.isEmpty() ? QStringLiteral("No dial-up connection is set up on this computer.")
                                            : QString());
  unavailable_->setVisible(!unavailable_->text().isEmpty());
}

// Loading sets the box without a click, so the fields are brought in line with it here.
void TDialUpSheet::Loaded() { FollowBox(); }

void TDialUpSheet::FollowBox() {
  for (QWidget* field : std::initializer_list<QWidget*>{entry_, account_, password_}) {
    field->setEnabled(use_->isChecked());
  }
}

void TDialUpSheet::Save() {
  const bool used = use_->isChecked();
  // With the box off all three values are stored empty, so switching dial-up off also clears the
  // stored entry, account and password.
  const auto text = [used](const QString& value) { return used ? ToCp1252(value) : std::string(); };
  TSetup& setup = Center().Setup();
  std::vector<const char*> refused;
  const std::pair<const char*, std::string> values[] = {
      {"Dial-Up Networking Entry", text(entry_->currentText())},
      {"Dial-Up Networking Account", text(account_->text())},
      {"Dial-Up Networking Password", text(password_->text())}};
  for (const auto& [key, value] : values) {
    // A result other than 1 counts as a refusal. The loop goes on after one, so the remaining
    // values are still written.
    if (setup.String(key, value.c_str()) != 1) refused.push_back(key);
  }
  if (setup.Integer("Use dial-up Networking", used ? 1 : 0) != 1) refused.push_back("Use dial-up Networking");
  TellRefused(refused);
}

TScheduleSheet::TScheduleSheet(TControlCenter& center)
    : TSettingsSheet(center, "ScheduleSheet", QStringLiteral("Schedule")) {
  last_check_ = AddShownValue(Form(), "LastCheckTimeEdit", QStringLiteral("Mailbox was last checked at:"));
  last_update_ = AddShownValue(Form(), "LastUpdateTimeEdit", QStringLiteral("HTML files were last updated at:"));
  for (QLineEdit* time : {last_check_, last_update_}) time->setMaximumWidth(QWIDGETSIZE_MAX);
  interval_ = new QSpinBox(this);
  interval_->setObjectName(QStringLiteral("TimeIntervalUpDown"));
  interval_->setRange(kShortestInterval, kLongestInterval);
  // Set before the signal is connected, so the default does not count as a change.
  interval_->setValue(kDefaultInterval);
  interval_->setSuffix(QStringLiteral(" minutes"));
  Form()->addRow(QStringLiteral("Check mailbox every"), interval_);
  // This also fires when loading sets the value; the control center clears the modified flag once
  // the sheet has been entered.
  connect(interval_, &QSpinBox::valueChanged, this, [this] { SetModified(true); });
  online_only_ = AddFlag("DUNEstablishedOnlyCheckBox", QStringLiteral("Run only when Internet access is available"),
                         "Dial Up On Demand", true);
  AddNote(QStringLiteral("(wait for Dial-up Networking to be established; no dialing up automatically)"));
  QCheckBox* tray = AddFlag("ShowIconInTrayCheckBox", QStringLiteral("Show icon in System Tray"),
                            "Hide System Tray Icon", true);
  // The icon comes and goes at once, when the owner clicks; the setting
  // changes when the sheet is left.
  connect(tray, &QCheckBox::clicked, this, [this](bool shown) {
    // The callback is optional, so it is tested before the call.
    if (Center().Program().show_tray_icon) Center().Program().show_tray_icon(shown);
  });
  AddFlag("RunWhenIdleCheckBox", QStringLiteral("Run only when connection is idle"), "Run During Idle Time Only");
}

void TScheduleSheet::Load() {
  TPersistentState& state = *Center().Program().state;
  last_check_->setText(ShownTime(state, "Last Agent Run Time", false));
  last_update_->setText(ShownTime(state, "Last Site Update Time", true));
  const int32_t interval = Center().Setup().Number("Agent Run Time Interval");
  // A stored 0 stands for no choice yet and shows as 30. The box holds other values to its range,
  // so 90 would show as 59.
  interval_->setValue(interval == 0 ? kDefaultInterval : interval);
}

void TScheduleSheet::Save() {
  TSetup& setup = Center().Setup();
  std::vector<const char*> refused;
  if (setup.Number("Agent Run Time Interval", static_cast<uint32_t>(interval_->value())) != 1) {
    refused.push_back("Agent Run Time Interval");
  }
  // Waiting for a connection made elsewhere rules out dialling, so the dial-up setting goes off as
  // well. Unchecking the box later does not turn it on again.
  if (online_only_->isChecked() && setup.Integer("Use dial-up Networking", 0) != 1) {
    refused.push_back("Use dial-up Networking");
  }
  TellRefused(refused);
}
