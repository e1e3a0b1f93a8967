/*
 * Drives one QSystemTrayIcon. Changes pass through NotifyIcon, which works from the stored
 * identifier, icon name and tip, so the setters store first and notify second. Clicks come back
 * through OnActivated, which reduces them to button 0 or 1 for the virtual TrayIconClick. An
 * identifier of 0 blocks both directions.
 */
#include "app/tray_icon_form.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMenu>

#include "app/program_icons.h"

TTrayIconForm::TTrayIconForm(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), tray_(new QSystemTrayIcon(this)) {
  connect(tray_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); });
}

bool TTrayIconForm::NotifyIcon(int message, uint32_t flags) {
  if (identifier_ == 0) return false;
  // The change always goes to the icon object, so that a notification area
  // that appears later shows the icon as it is now (or not at all); whether
  // one shows it now decides only the answer.
  const bool was_shown = TrayIconShown();
  switch (message) {
    case kNotifyAdd:
      tray_->setIcon(ProgramIcon(icon_.c_str()));
      tray_->setToolTip(tip_.left(kMaxTipLength));
      tray_->show();
      return TrayIconShown();
    case kNotifyModify:
      if (flags & kFlagIcon) tray_->setIcon(ProgramIcon(icon_.c_str()));
      if (flags & kFlagTip) tray_->setToolTip(tip_.left(kMaxTipLength));
      return was_shown;
    case kNotifyDelete:
      // The answer uses the state read before the switch, as TrayIconShown is false once the icon
      // is hidden.
      tray_->hide();
      return was_shown;
    default:
      return false;
  }
}

void TTrayIconForm::AddTrayIcon(uint32_t identifier, const char* icon, const QString& tip) {
  identifier_ = identifier;
  icon_ = icon;
  tip_ = tip;
  added_ = true;
  NotifyIcon(kNotifyAdd, kFlagMessage | kFlagIcon | kFlagTip);
}

void TTrayIconForm::RemoveTrayIcon() { NotifyIcon(kNotifyDelete, 0); }

void TTrayIconForm::SetTrayIcon(const char* icon) {
  // Compares the text of the names, not pointers; an unchanged name spares the reload.
  if (!added_ || icon_ == icon) return;
  icon_ = icon;
  NotifyIcon(kNotifyModify, kFlagIcon);
}

bool TTrayIconForm::TrayIconShown() const {
  return tray_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIconForm::TrayIconClick(uint8_t button, QPoint at) {
  if (button == 0) {
    ShowInFront();
  } else if (button == 1 && popup_menu_ != nullptr) {
    raise();
    activateWindow();
    popup_menu_->popup(at);
  }
}

void TTrayIconForm::ShowInFront() {
  if (!isVisible()) show();
  // show() leaves a minimized window minimized, so it is restored separately.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void TTrayIconForm::closeEvent(QCloseEvent* event) {
  // QWidget's handler accepts the event, so an override that refuses to close must not call this
  // one, or the icon goes.
  QWidget::closeEvent(event);
  if (event->isAccepted()) RemoveTrayIcon();
}

void TTrayIconForm::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  if (identifier_ == 0) return;
  // Other reasons, such as a double or middle click, are left unanswered.
  if (reason == QSystemTrayIcon::Trigger) {
    TrayIconClick(0, QCursor::pos());
  } else if (reason == QSystemTrayIcon::Context) {
    TrayIconClick(1, QCursor::pos());
  }
}
