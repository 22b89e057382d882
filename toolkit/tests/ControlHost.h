#pragma once
// A top-level window that hosts the controls under test and records what they tell it (their
// WM_COMMAND notifications and WM_NOTIFY codes), and the wait for the posts the controls make.
#include "ToolkitTestSupport.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/post/Post.h"

#include <QStringList>
#include <QTest>

#include <functional>
#include <vector>

class ControlHost : public Window {
public:
    struct Command {
        int id;
        UINT code;
        friend bool operator==(const Command&, const Command&) = default;
    };

    BOOL CreateHost(const RECT& rect = RECT{40, 40, 440, 300})
    {
        return Create(QStringLiteral("ControlHost"), QStringLiteral("controls"), WS_OVERLAPPEDWINDOW, rect, nullptr);
    }
    // Shown and active, so that its controls take the focus.
    bool ShowActive()
    {
        ShowWindow(SW_SHOW);
        GetWidget()->activateWindow();
        return QTest::qWaitForWindowActive(GetWidget());
    }
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const Command& c : commands)
            codes.push_back(c.code);
        return codes;
    }

    std::vector<Command> commands;
    std::vector<UINT> notifications;
    std::function<void(NMHDR*)> onNotify;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam)
            commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        if (message == WM_NOTIFY) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            notifications.push_back(header->code);
            if (onNotify)
                onNotify(header);
        }
        return Window::WindowProc(message, wParam, lParam);
    }
};

// Every post queued so far delivered, and those they posted in turn.
inline bool DeliverPosts()
{
    // The deadline named: a test file may also see the quote tests' one-argument WaitUntil.
    return WaitUntil([] { return PendingPostCount() == 0; }, 20000);
}

// The texts of a combo's list, in list order.
inline QStringList ComboTexts(ComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.GetCount(); ++i)
        texts << combo.GetLBText(i);
    return texts;
}
