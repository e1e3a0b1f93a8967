// The notification-area icon form: what it tells the notification area, and
// how clicks on the icon are mapped.
#include "app/tray_icon_form.h"

#include <gtest/gtest.h>

#include <QMenu>

#include "tests/app_support/qt_pump.h"

namespace {

class TrayIconFormTest : public ::testing::Test {
 protected:
  void SetUp() override { apptest::EnsureApplication(); }
};

TEST_F(TrayIconFormTest, WithoutIdentifierNothingIsNotified) {
  TTrayIconForm form(nullptr, Qt::Window);
  EXPECT_FALSE(form.NotifyIcon(TTrayIconForm::kNotifyAdd, 7));
  EXPECT_FALSE(form.TrayIcon()->isVisible());
  form.SetTrayIcon("MAINICON");  // not added: nothing
  EXPECT_EQ(form.TrayIconName(), "");
}

TEST_F(TrayIconFormTest, TipIsCutTo63Characters) {
  TTrayIconForm form(nullptr, Qt::Window);
  form.AddTrayIcon(1001, "MAINICON2", QString(70, QLatin1Char('t')));
  EXPECT_EQ(form.TrayIcon()->toolTip(), QString(63, QLatin1Char('t')));
  form.SetTrayIcon("MAINICON");
  EXPECT_EQ(form.TrayIconName(), "MAINICON");
  form.RemoveTrayIcon();
  EXPECT_FALSE(form.TrayIconShown());
  form.SetTrayIcon("MAINICON2");  // refused by the notification area: stays absent
  EXPECT_FALSE(form.TrayIconShown());
}

TEST_F(TrayIconFormTest, ClicksShowTheFormOrOpenTheMenu) {
  TTrayIconForm form(nullptr, Qt::Window);
  form.AddTrayIcon(1001, "MAINICON2", QStringLiteral("Quorvane"));
  form.TrayIconClick(1, QPoint(5, 5));  // no popup menu: nothing
  EXPECT_FALSE(form.isVisible());

  QMenu menu;
  menu.addAction(QStringLiteral("&Status"));
  form.SetPopupMenu(&menu);
  emit form.TrayIcon()->activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
  emit form.TrayIcon()->activated(QSystemTrayIcon::MiddleClick);  // no button of ours
  EXPECT_FALSE(menu.isVisible());
  EXPECT_FALSE(form.isVisible());
  emit form.TrayIcon()->activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(form.isVisible());
}

}  // namespace
