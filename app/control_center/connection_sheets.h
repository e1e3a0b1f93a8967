// The sheets that decide when and how the agent reaches the Internet: the
// dial-up connection and the schedule of runs.
#pragma once

#include <functional>

#include "app/control_center/settings_sheet.h"

class QComboBox;
class QLabel;
class QSpinBox;

// "Use dial-up Networking" and the entry, account and password dialled. The
// entries are the dial-up provider's phone book; without a provider, or
// with an empty phone book, the sheet says so and the box stays off.
class TDialUpSheet : public TSettingsSheet {
 public:
  explicit TDialUpSheet(TControlCenter& center);

 protected:
  void Load() override;
  void Loaded() override;
  void Save() override;

 private:
  // The entry and the two fields are available exactly while the box is
  // checked.
  void FollowBox();

  QCheckBox* use_;
  QComboBox* entry_;
  QLineEdit* account_;
  QLineEdit* password_;
  QLabel* unavailable_;
};

// The interval of the runs, the conditions of automatic runs and the
// notification-area icon, with the times of the last run and the last
// page generation.
class TScheduleSheet : public TSettingsSheet {
 public:
  explicit TScheduleSheet(TControlCenter& center);

 protected:
  void Load() override;
  void Save() override;

 private:
  QLineEdit* last_check_;
  QLineEdit* last_update_;
  QSpinBox* interval_;
  QCheckBox* online_only_;
};
