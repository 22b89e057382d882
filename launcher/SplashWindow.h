#pragma once

#include "platform/os/LocalSocket.h"

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

class QSocketNotifier;

// The launcher's splash window: frameless, topmost, centred, showing the product picture, titled
// "Karvel Client-Server Subsystem Starter". It asks to end the launcher on a double click, when its
// timer runs out, or when the workstation sends the quit to the local socket named after its title.
class SplashWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SplashWindow(QWidget* parent = nullptr);
  ~SplashWindow() override;

  // Listens for the workstation's quit; false when another launcher already listens.
  bool ListenForQuit();
  // Timer 101: asks to end once after the time.
  void StartTimer(int milliseconds);
  bool IsTimerActive() const { return timer_.isActive(); }

  Q_SIGNAL void quitRequested();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void OnSocketReadable();

  LocalSocketListener listener_;
  QSocketNotifier* notifier_ = nullptr;
  QBasicTimer timer_;
  QPixmap bitmap_;
};
