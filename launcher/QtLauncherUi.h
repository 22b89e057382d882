#pragma once

#include "launcher/LauncherUi.h"

#include <QDialog>
#include <functional>

class QWidget;

// The failure dialog of an update: the message and Retry, Abort, Rollback (or Retry, Continue).
// Its result is the pressed button's id; Escape and the close box give 2.
class UpdateFailureDialog : public QDialog {
  Q_OBJECT

 public:
  UpdateFailureDialog(FailureDialog kind, const QString& message, QWidget* owner);
  void reject() override;
};

// Real message boxes and failure dialogs, owned by the splash window.
class QtLauncherUi : public LauncherUi {
 public:
  explicit QtLauncherUi(QWidget* owner) : owner_(owner) {}
  int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) override;
  int ShowFailureDialog(FailureDialog dialog, const std::string& message) override;

  // Tests drive every box and dialog through this once it is shown (pressing its buttons); without a
  // hook a person answers.
  using Hook = std::function<void(QDialog*)>;
  static Hook SetHook(Hook hook);

 private:
  QWidget* owner_;
};
