// Command routing between the window's parts. The frame owns one action per menu entry and
// toolbar button; a triggered action is offered to the view, then the frame, then the
// application, and the first target that knows the id handles it. The same chain decides whether
// a command is enabled and checked (the update pass runs after every command and state change).
#pragma once

struct CommandState {
    bool enabled = true;
    bool checked = false;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Runs command `id`; false when this target does not handle it.
    virtual bool OnCommand(int id) = 0;
    // Fills the state of command `id`; false when this target does not handle it.
    virtual bool OnUpdateCommand(int id, CommandState& state) = 0;
};
