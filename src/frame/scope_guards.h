// Scope guards for the begin/end pairs of the host: whatever way a command
// leaves (return, error code, host exception), what it began is ended, in
// reverse order of beginning.
#pragma once

#include <exception>
#include <utility>

#include <initializer_list>
#include <vector>

#include "hxdialog/mb.h"
#include "hxdialog/sel.h"
#include "hxdialog/ui_special.h"
#include "hxdisplay/entity_hide.h"
#include "hxpartdoc/part.h"
#include "hxsteps/srf_animate.h"
#include "hxundo/undo.h"
#include "hxuihelp/help.h"

namespace brevel {

// Runs `action` when the scope ends, unless released first. A clean-up
// action may call the host, which may raise an error: on a normal exit that
// error leaves the scope like any other; while the scope is already being
// left by an error, the first error is the one reported and the clean-up's
// own is dropped (two errors in flight would end the process).
template <typename Action>
class ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() noexcept(false) {
        if (!armed_) return;
        if (std::uncaught_exceptions() <= errors_at_start_) {
            action_();
            return;
        }
        try {
            action_();
        } catch (...) {
        }
    }
    void release() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
    int errors_at_start_ = std::uncaught_exceptions();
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

// Keeps the host's Undo button locked for the scope: locks it only when it
// was unlocked, and unlocks it at the end only then.
class UndoButtonLock {
public:
    UndoButtonLock() : locked_here_(undo_is_unlocked()) {
        if (locked_here_) lock_undo_button();
    }
    UndoButtonLock(const UndoButtonLock&) = delete;
    UndoButtonLock& operator=(const UndoButtonLock&) = delete;
    ~UndoButtonLock() {
        if (locked_here_) unlock_undo_button();
    }

private:
    bool locked_here_;
};

// Sets the host's Undo button for the scope (unlocked or locked) and puts
// back the state it found at the end.
class UndoButtonSetting {
public:
    explicit UndoButtonSetting(bool unlocked) : was_unlocked_(undo_is_unlocked()) {
        if (unlocked && !was_unlocked_) unlock_undo_button();
        if (!unlocked && was_unlocked_) lock_undo_button();
    }
    UndoButtonSetting(const UndoButtonSetting&) = delete;
    UndoButtonSetting& operator=(const UndoButtonSetting&) = delete;
    ~UndoButtonSetting() {
        const bool unlocked = undo_is_unlocked();
        if (was_unlocked_ && !unlocked) unlock_undo_button();
        if (!was_unlocked_ && unlocked) lock_undo_button();
    }

private:
    bool was_unlocked_;
};

// Hides an entity for the scope (nothing for NULL_TAG).
class HiddenEntity {
public:
    explicit HiddenEntity(tag_t entity) : entity_(entity) {
        if (entity_ != NULL_TAG) gt314(entity_);
    }
    HiddenEntity(const HiddenEntity&) = delete;
    HiddenEntity& operator=(const HiddenEntity&) = delete;
    ~HiddenEntity() {
        if (entity_ != NULL_TAG) gt315s(entity_);
    }

private:
    tag_t entity_;
};

// The animated preview of an edited face for the scope, at the host's
// drawing resolution or at a given one.
class SurfaceAnimation {
public:
    SurfaceAnimation(tag_t entity, int u_lines, int v_lines, tag_t original) : entity_(entity) {
        SRF_ANIMATE_begin_eid(entity, u_lines, v_lines, original);
    }
    SurfaceAnimation(tag_t entity, int u_lines, int v_lines, int resolution, tag_t original) : entity_(entity) {
        SRF_ANIMATE_begin_eid_with_res(entity, u_lines, v_lines, resolution, original);
    }
    SurfaceAnimation(const SurfaceAnimation&) = delete;
    SurfaceAnimation& operator=(const SurfaceAnimation&) = delete;
    ~SurfaceAnimation() { SRF_ANIMATE_end_eid(entity_); }

private:
    tag_t entity_;
};

// Makes main-menubar buttons unavailable for the scope, in the given order,
// and available again at the end in reverse order.
class MenubarButtonsUnavailable {
public:
    explicit MenubarButtonsUnavailable(std::initializer_list<int> buttons) {
        try {
            for (int id : buttons) {
                MB_main_set_availability(id, false);
                buttons_.push_back(id);
            }
        } catch (...) {
            restore();  // a constructor that throws runs no destructor
            throw;
        }
    }
    MenubarButtonsUnavailable(const MenubarButtonsUnavailable&) = delete;
    MenubarButtonsUnavailable& operator=(const MenubarButtonsUnavailable&) = delete;
    ~MenubarButtonsUnavailable() { restore(); }

private:
    void restore() {
        for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) MB_main_set_availability(*it, true);
        buttons_.clear();
    }

    std::vector<int> buttons_;
};

// The UI's special mode, for a sub-dialog run from inside a gesture.
class SpecialUiMode {
public:
    SpecialUiMode() { qjUIbeginSpecial(); }
    SpecialUiMode(const SpecialUiMode&) = delete;
    SpecialUiMode& operator=(const SpecialUiMode&) = delete;
    ~SpecialUiMode() { qjUIendSpecial(); }
};

// Makes a part the work part quietly for the scope and makes the work part
// of before the scope the work part again at the end.
class QuietWorkPart {
public:
    explicit QuietWorkPart(tag_t part) : previous_(CONTEXT_ask_work_part()) { CONTEXT_set_work_part_quiet(part); }
    QuietWorkPart(const QuietWorkPart&) = delete;
    QuietWorkPart& operator=(const QuietWorkPart&) = delete;
    ~QuietWorkPart() { CONTEXT_set_work_part_quiet(previous_); }

private:
    tag_t previous_;
};

}  // namespace brevel
