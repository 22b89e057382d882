/*
 * Drives the real Qt windows of the launcher: the splash window through synthetic input, its timer
 * and the local socket, and the dialogs of QtLauncherUi through a hook. The hook receives each
 * dialog while the showing call is still running, reads its texts and presses a button, and the
 * test then compares the value that call returns. A hook must therefore be in place before the
 * dialog is shown.
 */
#include "launcher/LauncherStrings.h"
#include "launcher/QtLauncherUi.h"
#include "launcher/SplashWindow.h"
#include "platform/os/LocalSocket.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Installs a dialog hook for one scope and puts the previous one back at its end, also when a
// fatal assertion leaves the test early. Nested scopes restore in reverse order.
class HookScope {
 public:
  explicit HookScope(QtLauncherUi::Hook hook) { previous_ = QtLauncherUi::SetHook(std::move(hook)); }
  ~HookScope() { QtLauncherUi::SetHook(previous_); }

 private:
  QtLauncherUi::Hook previous_;
};

TEST(SplashWindowTest, IsAFramelessTopmostWindowWithTheStarterTitle)
{
  SplashWindow splash;
  EXPECT_EQ(splash.windowTitle().toStdString(), "Karvel Client-Server Subsystem Starter");
  EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(splash.size(), QSize(386, 166));
}

TEST(SplashWindowTest, ADoubleClickAsksToEnd)
{
  SplashWindow splash;
  splash.show();
  QSignalSpy quit(&splash, &SplashWindow::quitRequested);
  QTest::mouseDClick(&splash, Qt::LeftButton);
  EXPECT_EQ(quit.count(), 1);
}

TEST(SplashWindowTest, TheTimerAsksToEndOnce)
{
  SplashWindow splash;
  // The spy has to exist before the timer starts, as it records only signals emitted after it was
  // connected.
  QSignalSpy quit(&splash, &SplashWindow::quitRequested);
  splash.StartTimer(20);
  ASSERT_TRUE(quit.wait(10000));
  EXPECT_FALSE(splash.IsTimerActive());
  // Three times the 20 ms interval, long enough for a repeating timer to show up as a second
  // signal.
  QTest::qWait(60);
  EXPECT_EQ(quit.count(), 1);
}

TEST(SplashWindowTest, TheWorkstationsQuitThroughTheLocalSocketEndsIt)
{
  SplashWindow splash;
  ASSERT_TRUE(splash.ListenForQuit());
  // The splash title doubles as the socket name, and only one window can listen on it at a time.
  SplashWindow second;
  EXPECT_FALSE(second.ListenForQuit());
  QSignalSpy quit(&splash, &SplashWindow::quitRequested);
  ASSERT_TRUE(SendLocalMessage(kSplashTitle, kLocalMessageShow));
  ASSERT_TRUE(SendLocalMessage(kSplashTitle, kLocalMessageQuit));
  ASSERT_TRUE(quit.wait(10000));
  EXPECT_EQ(quit.count(), 1);
}

// Each press on the failure dialog gives its button's id; Escape and the close box retry.
TEST(FailureDialogTest, ButtonsGiveTheirIdsAndClosingGivesTwo)
{
  // Buttons are looked up by object name, which is their numeric id as text. Button 6 gives
  // kButtonAbort in both dialogs, although TargetBusy labels it "&Continue".
  struct Case {
    FailureDialog kind;
    std::function<void(QDialog*)> press;
    int result;
  } cases[] = {
      {FailureDialog::UpdateFailure, [](QDialog* d) { d->findChild<QPushButton*>("3")->click(); }, kButtonRetry},
      {FailureDialog::UpdateFailure, [](QDialog* d) { d->findChild<QPushButton*>("6")->click(); }, kButtonAbort},
      {FailureDialog::UpdateFailure, [](QDialog* d) { d->findChild<QPushButton*>("4")->click(); }, kButtonRollback},
      {FailureDialog::UpdateFailure, [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, kButtonClosed},
      {FailureDialog::UpdateFailure, [](QDialog* d) { d->close(); }, kButtonClosed},
      {FailureDialog::TargetBusy, [](QDialog* d) { d->findChild<QPushButton*>("6")->click(); }, kButtonAbort},
      {FailureDialog::TargetBusy, [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, kButtonClosed},
  };
  for (const Case& c : cases) {
    QString text;
    // Declared inside the loop because the hook appends to it; a shared list would carry labels
    // over from the previous row.
    QStringList labels;
    HookScope hook([&](QDialog* d) {
      // The texts are read before the press, since the press ends the dialog.
      text = d->findChild<QLabel*>("1004")->text();
      for (QPushButton* b : d->findChildren<QPushButton*>())
        labels << b->text();
      c.press(d);
    });
    QtLauncherUi ui(nullptr);
    EXPECT_EQ(ui.ShowFailureDialog(c.kind, "Unable to update file x.dll"), c.result);
    EXPECT_EQ(text, "Unable to update file x.dll");
    if (c.kind == FailureDialog::UpdateFailure) {
      EXPECT_EQ(labels, (QStringList{"&Retry", "&Abort", "R&ollback"}));
    } else {
      EXPECT_EQ(labels, (QStringList{"&Retry", "&Continue"}));
    }
  }
}

// Escape on a Yes/No box counts as No, so closing a question never agrees to it.
TEST(LauncherMessageBoxTest, AnswersYesNoAndOk)
{
  struct Case {
    unsigned type;
    std::function<void(QMessageBox*)> press;
    int result;
  } cases[] = {
      {kMbYesNo | kMbIconQuestion | kMbTopmost, [](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); }, kIdYes},
      {kMbYesNo | kMbIconQuestion | kMbTopmost, [](QMessageBox* b) { b->button(QMessageBox::No)->click(); }, kIdNo},
      {kMbYesNo, [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, kIdNo},
      {kMbOk, [](QMessageBox* b) { b->button(QMessageBox::Ok)->click(); }, kIdOk},
  };
  for (const Case& c : cases) {
    QString caption, text;
    HookScope hook([&](QDialog* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      // A fatal assertion here leaves only the hook, not the test; it compiles because the lambda
      // returns void.
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      text = box->text();
      c.press(box);
    });
    QtLauncherUi ui(nullptr);
    EXPECT_EQ(ui.ShowMessageBox(LoadResourceString(5), kLauncherCaption, c.type), c.result);
    EXPECT_EQ(caption, "Launcher");
    EXPECT_EQ(text.toStdString(), LoadResourceString(5));
  }
}

} // namespace
