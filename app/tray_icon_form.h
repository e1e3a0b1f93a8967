// A form that owns one icon in the desktop's notification area: it adds,
// changes and removes the icon, and turns a left or right click on it into
// one overridable operation. The status window derives from it.
//
// The icon's menu is not handed to the tray: a right click arrives here as
// TrayIconClick(1, ...), so a derived form can send it elsewhere (the open
// control center) instead of opening the menu.
#pragma once

#include <QPoint>
#include <QString>
#include <QSystemTrayIcon>
#include <QWidget>

#include <cstdint>
#include <string>

class QCloseEvent;
class QMenu;

class TTrayIconForm : public QWidget {
 public:
  // NotifyIcon messages and flags.
  static constexpr int kNotifyAdd = 0;
  static constexpr int kNotifyModify = 1;
  static constexpr int kNotifyDelete = 2;
  static constexpr uint32_t kFlagMessage = 1;
  static constexpr uint32_t kFlagIcon = 2;
  static constexpr uint32_t kFlagTip = 4;
  // The longest tip the notification area shows.
  static constexpr int kMaxTipLength = 63;

  TTrayIconForm(QWidget* parent, Qt::WindowFlags flags);

  // Adds, modifies or deletes the icon. False, doing nothing, while the
  // identifier is 0. Otherwise the change is made to the icon, and the
  // answer is false when no notification area shows it (there is none, or
  // the icon is not there to modify or delete): a notification area that
  // appears later shows the icon as the last change left it.
  bool NotifyIcon(int message, uint32_t flags);
  // Keeps identifier, icon (a resource name of ProgramIcon) and tip, sets
  // added, and adds the icon.
  void AddTrayIcon(uint32_t identifier, const char* icon, const QString& tip);
  // Deletes the icon; added stays set.
  void RemoveTrayIcon();
  // When added and `icon` is not the one shown: shows it.
  void SetTrayIcon(const char* icon);

  // The name of the icon last set, and whether the notification area shows
  // an icon for this form now.
  const std::string& TrayIconName() const { return icon_; }
  bool TrayIconShown() const;

  // A click on the icon: button 0 (left) shows the form or brings it to the
  // front; button 1 (right) opens the popup menu at `at`, when there is one.
  virtual void TrayIconClick(uint8_t button, QPoint at);

  void SetPopupMenu(QMenu* menu) { popup_menu_ = menu; }
  QMenu* PopupMenu() const { return popup_menu_; }

  // The platform's icon object (tests click it).
  QSystemTrayIcon* TrayIcon() const { return tray_; }

 protected:
  // Shows the form (restored when minimized) and brings it to the front.
  void ShowInFront();
  // The icon goes when the form closes.
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason);

  std::string icon_;
  QString tip_;
  uint32_t identifier_ = 0;
  bool added_ = false;
  QSystemTrayIcon* tray_;
  QMenu* popup_menu_ = nullptr;
};
