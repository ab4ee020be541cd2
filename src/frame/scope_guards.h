// Scope guards for the begin/end pairs of the host: whatever way a command
// leaves (return, error code, host exception), what it began is ended, in
// reverse order of beginning.
#pragma once

#include <utility>

#include "hxdialog/sel.h"
#include "hxuihelp/help.h"

namespace brevel {

// Runs `action` when the scope ends, unless released first.
template <typename Action>
class ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() {
        if (armed_) action_();
    }
    void release() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};

// The help context of a dialog, pushed for the dialog's lifetime; a primary
// context is the one a whole command shows.
class HelpContext {
public:
    enum Kind { secondary, primary };
    explicit HelpContext(const char* context, Kind kind = secondary) {
        if (kind == primary)
            HELP_push_primary_context(context);
        else
            HELP_push_context(context);
    }
    HelpContext(const HelpContext&) = delete;
    HelpContext& operator=(const HelpContext&) = delete;
    ~HelpContext() { HELP_pop_context(); }
};

// The default selection scope of a dialog, pushed for the dialog's lifetime.
class SelectionScope {
public:
    explicit SelectionScope(int scope) { SEL_push_default_scope(scope); }
    SelectionScope(const SelectionScope&) = delete;
    SelectionScope& operator=(const SelectionScope&) = delete;
    ~SelectionScope() { SEL_pop_default_scope(); }
};

}  // namespace brevel
