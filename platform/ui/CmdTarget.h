#pragma once

#include "platform/ui/WinDefs.h"

#include <functional>
#include <vector>

class CmdUI;

// Base of windows and the application object: the command map. Handlers are registered in the
// constructor of each class; a handler registered later (by a derived class) takes precedence.
class CmdTarget {
public:
    CmdTarget() = default;
    virtual ~CmdTarget() = default;
    CmdTarget(const CmdTarget&) = delete;
    CmdTarget& operator=(const CmdTarget&) = delete;

    // code: CN_COMMAND (menu, accelerator) or a control notification code (BN_CLICKED is 0 too),
    // CN_UPDATE_COMMAND_UI with ui set, or CN_PROBE_HANDLER. True when handled (or, for the probe,
    // when a handler exists).
    virtual BOOL OnCmdMsg(UINT id, int code, CmdUI* ui);

protected:
    void MapCommand(UINT id, std::function<void()> handler);
    void MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
    void MapUpdateCommand(UINT id, std::function<void(CmdUI*)> handler);
    void MapUpdateCommandRange(UINT first, UINT last, std::function<void(CmdUI*)> handler);
    // A control's WM_COMMAND notification (EN_CHANGE, CBN_SELCHANGE, ...) from the control with id.
    void MapControl(UINT notifyCode, UINT id, std::function<void()> handler);
    void MapControlRange(UINT notifyCode, UINT first, UINT last, std::function<void(UINT)> handler);

    template <class T>
    void MapCommand(UINT id, void (T::*fn)())
    {
        MapCommand(id, [this, fn] { (static_cast<T*>(this)->*fn)(); });
    }
    template <class T>
    void MapUpdateCommand(UINT id, void (T::*fn)(CmdUI*))
    {
        MapUpdateCommand(id, [this, fn](CmdUI* ui) { (static_cast<T*>(this)->*fn)(ui); });
    }
    template <class T>
    void MapControl(UINT notifyCode, UINT id, void (T::*fn)())
    {
        MapControl(notifyCode, id, [this, fn] { (static_cast<T*>(this)->*fn)(); });
    }

private:
    struct Entry {
        int code;
        UINT first;
        UINT last;
        std::function<void(UINT)> command;
        std::function<void(CmdUI*)> update;
    };
    std::vector<Entry> m_commands;
};
