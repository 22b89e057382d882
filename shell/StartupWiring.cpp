/*
 * Connects start-up to the shell: it fills the link's hooks, makes the main frame and turns the
 * link's status into pane text. The frame builds its page as a child during creation and then
 * gives its handle to the link and to the table errors. Destruction takes both back before the
 * page and the frame go.
 */
#include "shell/StartupWiring.h"

#include "shell/WideIssuesWnd.h"

#include "toolkit/Localization.h"
#include "toolkit/ProfileWriter.h"

#include "link/Link.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/TableServices.h"

#include <memory>

namespace {

constexpr WPARAM kWindowTitleCommand = 31;

// The workstation's window while the main frame has not been built: the Instruments page alone,
// titled as the frame is, closed without asking.
class CStartupFrame : public FrameWnd {
public:
    CStartupFrame()
    {
        // Only command 31 changes the title, to the plain title followed by " - [" and two login
        // names in brackets; other control commands are answered with 0 and ignored.
        MapMessage(WM_FE_CONTROLCMD, [this](WPARAM w, LPARAM) {
            if (w == kWindowTitleCommand)
                SetWindowText(Title() + QStringLiteral(" - [") + g_strLoginName1.Get() + u' ' +
                              g_strLoginName3.Get() + u']');
            return LRESULT{0};
        });
        MapMessage(WM_MAIN_CLOSENOW, [this](WPARAM, LPARAM) {
            DestroyWindow();
            return LRESULT{0};
        });
    }

    static QString Title() { return QStringLiteral("QVL ") + MakeLocalizedString(5001); }

protected:
    int OnCreate(CREATESTRUCT* cs) override
    {
        if (FrameWnd::OnCreate(cs) == -1)
            return -1;
        SetWindowText(Title());
        m_page = std::make_unique<CWideIssuesWnd>(TheStreamRegistry());
        if (!m_page->Create(QStringLiteral("CWideIssuesWnd"), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 560},
                            this, AFX_IDW_PANE_FIRST))
            return -1;
        // Registered last, so a page that fails to be created leaves no handle of this frame
        // behind.
        SetLinkMainWindow(GetSafeHwnd());
        SetTableErrorWindow(GetSafeHwnd());
        return 0;
    }
    void OnDestroy() override
    {
        // Cleared first, so that neither user of the handle still holds it while the windows are
        // torn down.
        SetLinkMainWindow({});
        SetTableErrorWindow({});
        if (m_page)
            m_page->DestroyWindow();
        FrameWnd::OnDestroy();
    }

private:
    std::unique_ptr<CWideIssuesWnd> m_page;
};

}  // namespace

void InstallShellLinkHooks()
{
    LinkUiHooks hooks;
    hooks.messageBox = [](const QString& text) { AfxMessageBox(text, MB_OK | MB_ICONERROR); };
    hooks.writeProfile = [](const char* section, const char* key, const char* value) {
        return GetProfileWriter().WriteProfileString(QString::fromUtf8(section), QString::fromUtf8(key),
                                                     QString::fromUtf8(value));
    };
    SetLinkUiHooks(hooks);
}

FrameWnd* CreateMainFrame()
{
    // A bare pointer: nothing here keeps or deletes the frame, and it has no window yet.
    return new CStartupFrame();
}

QString ConnectionPaneText()
{
    // The status update returns the string id of the text to show.
    return MakeLocalizedString(static_cast<UINT>(UpdateConnectionStatus()));
}

void RunAboutDialog() {}
