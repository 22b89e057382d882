/*
 * Keeps a list of handlers and answers commands, control notifications, update requests and
 * handler probes with one search over it. The Map functions append entries and the search runs
 * from the newest back, so a later registration wins. CmdUI::DoUpdate uses that search up to
 * twice, first for an update handler and then to probe for a command handler.
 */
#include "platform/ui/CmdTarget.h"

#include "platform/ui/CmdUI.h"

#include <utility>

BOOL CmdTarget::OnCmdMsg(UINT id, int code, CmdUI* ui)
{
    const bool update = code == CN_UPDATE_COMMAND_UI;
    const bool probe = code == CN_PROBE_HANDLER;
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
        if (id < it->first || id > it->last)
            continue;
        if (update) {
            if (it->code == CN_UPDATE_COMMAND_UI && ui) {
                // A range handler serves many ids, so the object is told which one is being asked
                // about.
                ui->m_nID = id;
                it->update(ui);
                return TRUE;
            }
            continue;
        }
        if (probe) {
            // A probe reports that a handler exists without running it.
            if (it->code == CN_COMMAND)
                return TRUE;
            continue;
        }
        if (it->code == code && it->command) {
            it->command(id);
            return TRUE;
        }
    }
    return FALSE;
}

void CmdTarget::MapCommand(UINT id, std::function<void()> handler)
{
    // The wrapper drops the id so that single and range handlers are stored in the same form.
    m_commands.push_back({CN_COMMAND, id, id, [h = std::move(handler)](UINT) { h(); }, {}});
}

void CmdTarget::MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler)
{
    m_commands.push_back({CN_COMMAND, first, last, std::move(handler), {}});
}

void CmdTarget::MapUpdateCommand(UINT id, std::function<void(CmdUI*)> handler)
{
    m_commands.push_back({CN_UPDATE_COMMAND_UI, id, id, {}, std::move(handler)});
}

void CmdTarget::MapUpdateCommandRange(UINT first, UINT last, std::function<void(CmdUI*)> handler)
{
    m_commands.push_back({CN_UPDATE_COMMAND_UI, first, last, {}, std::move(handler)});
}

void CmdTarget::MapControl(UINT notifyCode, UINT id, std::function<void()> handler)
{
    m_commands.push_back({static_cast<int>(notifyCode), id, id, [h = std::move(handler)](UINT) { h(); }, {}});
}

void CmdTarget::MapControlRange(UINT notifyCode, UINT first, UINT last, std::function<void(UINT)> handler)
{
    m_commands.push_back({static_cast<int>(notifyCode), first, last, std::move(handler), {}});
}

bool CmdUI::DoUpdate(CmdTarget* target, bool disableIfNoHandler)
{
    if (!target)
        return false;
    if (target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this))
        return true;
    // !m_enabled means that no state was set, not that it was set to false. A command with a
    // handler but no update handler is left alone; the result is false even when the command is
    // disabled here.
    if (disableIfNoHandler && !m_enabled && !target->OnCmdMsg(m_nID, CN_PROBE_HANDLER, nullptr))
        Enable(FALSE);
    return false;
}
