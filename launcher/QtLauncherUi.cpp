/*
 * Shows the launcher's questions as modal Qt windows and translates the answers into the numeric
 * results of LauncherUi. Both kinds of window run through RunModal, where an installed hook can
 * answer in place of a person. The hook is shared by the whole process, not held by an instance.
 * With no application object nothing is shown, and the caller gets 0 or kDialogNotShown.
 */
#include "launcher/QtLauncherUi.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

QtLauncherUi::Hook& CurrentHook()
{
  static QtLauncherUi::Hook hook;
  return hook;
}

int RunModal(QDialog& dialog)
{
  // The timer is set before exec() but fires only once the dialog's own event loop runs, so the
  // hook meets an open dialog. The lambda holds its own copy of the hook, and with the dialog as
  // context it is dropped if the dialog goes first.
  if (QtLauncherUi::Hook hook = CurrentHook())
    QTimer::singleShot(0, &dialog, [&dialog, hook] { hook(&dialog); });
  return dialog.exec();
}

bool CanShowWindows()
{
  return QGuiApplication::instance() != nullptr;
}

} // namespace

UpdateFailureDialog::UpdateFailureDialog(FailureDialog kind, const QString& message, QWidget* owner) : QDialog(owner)
{
  setWindowTitle(QStringLiteral("Dialog"));
  // At least 277 x 162 dialog units of an 8-point font; taller when the message needs it.
  setMinimumSize(416, 263);
  auto* text = new QLabel(message, this);
  text->setObjectName(QStringLiteral("1004"));
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setTextFormat(Qt::PlainText);
  auto* buttons = new QHBoxLayout;
  auto add = [&](const QString& label, int id) {
    auto* button = new QPushButton(label, this);
    // The object name is the button's id in decimal, "3" for Retry, so a hook can find a button
    // without relying on its label.
    button->setObjectName(QString::number(id));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // of them.
    button->setAutoDefault(false);
    // done(id) makes the id the result of exec(), which ShowFailureDialog returns unchanged.
    connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
    buttons->addWidget(button);
  };
  add(QStringLiteral("&Retry"), kButtonRetry);
  if (kind == FailureDialog::UpdateFailure) {
    add(QStringLiteral("&Abort"), kButtonAbort);
    add(QStringLiteral("R&ollback"), kButtonRollback);
  } else {
    // Shares the id of Abort, so the caller has to know which dialog it showed to tell the two
    // apart.
    add(QStringLiteral("&Continue"), kButtonAbort);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text, 1);
  layout->addLayout(buttons);
}

// Qt calls this for Escape and the close box. The base version would give 0, which is none of the
// ids declared for these dialogs.
void UpdateFailureDialog::reject()
{
  done(kButtonClosed);
}

QtLauncherUi::Hook QtLauncherUi::SetHook(Hook hook)
{
  return std::exchange(CurrentHook(), std::move(hook));
}

int QtLauncherUi::ShowMessageBox(const std::string& text, const std::string& caption, unsigned type)
{
  if (!CanShowWindows())
    return 0;
  QMessageBox box(owner_);
  box.setWindowTitle(QString::fromStdString(caption));
  box.setText(QString::fromStdString(text));
  // The type packs several choices: bits 4 to 7 select the icon and bits 0 to 3 the buttons.
  // kMbYesNo | kMbIconQuestion is 0x24, which gives 0x20 here and 0x4 below.
  if ((type & 0xF0) == kMbIconQuestion)
    box.setIcon(QMessageBox::Question);
  else if ((type & 0xF0) == kMbIconError)
    box.setIcon(QMessageBox::Critical);
  if (type & kMbTopmost)
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
  if ((type & 0xF) == kMbYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Escape and the close box count as No, so leaving the question unanswered never means
    // consent.
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  RunModal(box);
  QAbstractButton* clicked = box.clickedButton();
  // No button is recorded when the box was ended in code, as a hook can do with done(). The answer
  // is then No for a question and OK otherwise.
  if (!clicked)
    return (type & 0xF) == kMbYesNo ? kIdNo : kIdOk;
  switch (box.standardButton(clicked)) {
  case QMessageBox::Yes:
    return kIdYes;
  case QMessageBox::No:
    return kIdNo;
  default:
    return kIdOk;
  }
}

int QtLauncherUi::ShowFailureDialog(FailureDialog dialog, const std::string& message)
{
  if (!CanShowWindows())
    return kDialogNotShown;
  UpdateFailureDialog box(dialog, QString::fromStdString(message), owner_);
  return RunModal(box);
}
