#pragma once
// The login dialog answered by the sandbox's demo user: the names are the prepared ones, the password
// is typed and OK pressed; the dialog then ends as the exchange's verdict says.
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ModalHook.h"

#include <functional>

class DemoLogin {
public:
    // seen: told the dialog before the password is typed.
    explicit DemoLogin(std::function<void(Dialog&)> seen = {})
        : m_hook([seen = std::move(seen)](ModalRequest& r) -> ModalAnswer {
              if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_LOGIN))
                  return std::nullopt;
              auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
              if (!dialog)
                  return IDCANCEL;
              if (seen)
                  seen(*dialog);
              dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, QStringLiteral("alfa-demo"));
              dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
              return std::nullopt;
          })
    {
    }

private:
    ScopedModalHook m_hook;
};
