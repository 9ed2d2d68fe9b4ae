#pragma once

#include <functional>
#include <map>
#include <vector>

// The enable and check state of one command, as its update rule leaves it.
class CmdUI {
public:
    void Enable(bool on = true)
    {
        enabled = on;
        enableChanged = true;
    }
    void SetCheck(bool on = true) { checked = on; }

    bool enabled = true;
    bool checked = false;
    bool enableChanged = false;  // whether a rule decided the enable state
};

// Something that may carry out commands: a handler and an enable/check rule
// per command number, each optional. Classes fill their tables once, when
// they are constructed.
class CmdTarget {
public:
    virtual ~CmdTarget() = default;

    // Carries out `id`; false when this target has no handler for it.
    bool OnCmdMsg(int id);
    bool HasHandler(int id) const;
    // Applies this target's rule for `id` to `ui`; false when it has none.
    bool OnUpdateCmdUI(int id, CmdUI& ui) const;

protected:
    void MapCommand(int id, std::function<void()> handler);
    void MapUpdate(int id, std::function<void(CmdUI&)> rule);

private:
    std::map<int, std::function<void()>> handlers_;
    std::map<int, std::function<void(CmdUI&)>> rules_;
};

// Offers a command to its targets in order (view, document, frame,
// application): the first with a handler carries it out, and the first with
// a rule decides its state. A command whose rules leave the enable state
// alone is enabled exactly when some target handles it.
class CommandRouter {
public:
    explicit CommandRouter(std::vector<CmdTarget*> order) : order_(std::move(order)) {}

    CmdUI State(int id) const;
    // Carries the command out unless it is disabled or nobody handles it;
    // true when it was carried out.
    bool Dispatch(int id);

private:
    std::vector<CmdTarget*> order_;
};
