/*
 * Paints a fixed picture once into a pixmap and turns three events into the same quitRequested
 * signal: a double click, the end of a one-shot timer and a quit message on the local socket. The
 * window never closes itself; that is left to whoever is connected to the signal. ListenForQuit
 * and StartTimer arm their sources separately, so until one of them is called only the double
 * click has an effect.
 */
#include "launcher/SplashWindow.h"

#include "launcher/LauncherStrings.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimerEvent>

namespace {

// The dialog is 257 x 102 dialog units of an 8-point font.
constexpr int kWidth = 386;
constexpr int kHeight = 166;

QPixmap MakeBitmap()
{
  QPixmap pixmap(kWidth, kHeight);
  QPainter painter(&pixmap);
  QLinearGradient gradient(0, 0, kWidth, kHeight);
  gradient.setColorAt(0, QColor(0x10, 0x2A, 0x5C));
  gradient.setColorAt(1, QColor(0x1E, 0x5A, 0x9C));
  painter.fillRect(pixmap.rect(), gradient);
  painter.setPen(QColor(0xF2, 0xC1, 0x4E));
  // A one-pixel outline reaches one pixel past the rectangle's width and height, so the rectangle
  // is shrunk to keep the right and bottom edges inside the pixmap.
  painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  painter.setPen(Qt::white);
  QFont title = painter.font();
  title.setPointSize(20);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(QRect(0, 30, kWidth, 50), Qt::AlignCenter, QStringLiteral("Karvel Workstation"));
  QFont small = painter.font();
  small.setPointSize(9);
  small.setBold(false);
  painter.setFont(small);
  painter.drawText(QRect(0, 95, kWidth, 30), Qt::AlignCenter, QString::fromUtf8(kSplashTitle));
  return pixmap;
}

} // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  setWindowTitle(QString::fromUtf8(kSplashTitle));
  setFixedSize(kWidth, kHeight);
  bitmap_ = MakeBitmap();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(kWidth / 2, kHeight / 2));
  }
}

SplashWindow::~SplashWindow() = default;

bool SplashWindow::ListenForQuit()
{
  if (!listener_.Listen(kSplashTitle))
    return false;
  notifier_ = new QSocketNotifier(listener_.Descriptor(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { OnSocketReadable(); });
  return true;
}

void SplashWindow::OnSocketReadable()
{
  std::optional<std::string> message = listener_.Receive(0);
  // Any other message is read and dropped, and the window goes on listening.
  if (message && *message == kLocalMessageQuit)
    Q_EMIT quitRequested();
}

void SplashWindow::StartTimer(int milliseconds)
{
  timer_.start(milliseconds, this);
}

void SplashWindow::timerEvent(QTimerEvent* event)
{
  if (event->timerId() != timer_.timerId()) {
    QWidget::timerEvent(event);
    return;
  }
  // A QBasicTimer repeats until it is stopped. Stopping it before the signal also means that a
  // slot already sees IsTimerActive() as false.
  timer_.stop();
  Q_EMIT quitRequested();
}

void SplashWindow::mouseDoubleClickEvent(QMouseEvent*)
{
  Q_EMIT quitRequested();
}

void SplashWindow::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.drawPixmap(0, 0, bitmap_);
}
