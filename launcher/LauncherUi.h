#pragma once

#include <string>

// Message-box types and results, with the Windows values.
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbTopmost = 0x40000;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// The failure dialogs of an update and their buttons.
enum class FailureDialog {
  UpdateFailure,   // Retry, Abort, Rollback
  TargetBusy,      // Retry, Continue
};
inline constexpr int kButtonClosed = 2;     // Escape or the close box
inline constexpr int kButtonRetry = 3;
inline constexpr int kButtonRollback = 4;
inline constexpr int kButtonAbort = 6;      // "Continue" in the busy-target dialog
inline constexpr int kDialogNotShown = -1;

// What the launcher asks of a person. The Qt implementation shows real windows; tests answer.
class LauncherUi {
 public:
  virtual ~LauncherUi() = default;
  // Returns the button pressed (kIdOk, kIdYes, kIdNo, ...), or 0 when the box could not be shown.
  virtual int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) = 0;
  // Returns the button pressed, kButtonClosed, or kDialogNotShown.
  virtual int ShowFailureDialog(FailureDialog dialog, const std::string& message) = 0;
};
