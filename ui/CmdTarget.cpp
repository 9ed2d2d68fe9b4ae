/*
 * Looks commands up in each target's two tables, while the router walks the targets in order,
 * skipping null ones. Dispatch asks State first, so a disabled command reaches no handler.
 */
#include "ui/CmdTarget.h"

bool CmdTarget::OnCmdMsg(int id)
{
    const auto found = handlers_.find(id);
    if (found == handlers_.end())
        return false;
    found->second();
    return true;
}

bool CmdTarget::HasHandler(int id) const
{
    return handlers_.contains(id);
}

bool CmdTarget::OnUpdateCmdUI(int id, CmdUI& ui) const
{
    const auto found = rules_.find(id);
    if (found == rules_.end())
        return false;
    found->second(ui);
    return true;
}

void CmdTarget::MapCommand(int id, std::function<void()> handler)
{
    // Mapping the same number again replaces the earlier handler.
    handlers_[id] = std::move(handler);
}

void CmdTarget::MapUpdate(int id, std::function<void(CmdUI&)> rule)
{
    rules_[id] = std::move(rule);
}

CmdUI CommandRouter::State(int id) const
{
    CmdUI ui;
    for (const CmdTarget* target : order_) {
        if (target && target->OnUpdateCmdUI(id, ui))
            break;
    }
    // A rule that only calls SetCheck ends the search above but leaves enableChanged false, so the
    // handlers still decide whether the command is enabled.
    if (!ui.enableChanged) {
        bool handled = false;
        for (const CmdTarget* target : order_)
            handled = handled || (target && target->HasHandler(id));
        ui.enabled = handled;
    }
    return ui;
}

bool CommandRouter::Dispatch(int id)
{
    if (!State(id).enabled)
        return false;
    for (CmdTarget* target : order_) {
        if (target && target->OnCmdMsg(id))
            return true;
    }
    // Reached when a rule enables a command that no target handles.
    return false;
}
