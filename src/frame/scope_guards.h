// Scope guards for the begin/end pairs of the host: whatever way a command
// leaves (return, error code, host exception), what it began is ended, in
// reverse order of beginning.
#pragma once

#include <exception>
#include <memory>
#include <optional>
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

// Writes the error being handled (inside a catch) to the system log: the
// second error of a scope that an error is already leaving. Never throws.
void log_dropped_host_error() noexcept;

// How every guard ends what it began, once. On a normal exit (an explicit
// end(), or the guard's scope left by return) the end runs like any call and
// its host error leaves the scope as the command's own. While an error is
// already leaving the scope the end is best-effort: it still runs, and an
// error of its own goes to the system log instead of ending the process
// (two errors in flight would). A destructor that ends a guard is therefore
// noexcept(false) and throws only on a normal exit.
class GuardEnd {
public:
    GuardEnd() = default;
    GuardEnd(const GuardEnd&) = delete;
    GuardEnd& operator=(const GuardEnd&) = delete;

    template <typename End>
    void run(End&& end) {
        if (done_) return;
        done_ = true;
        run_again(std::forward<End>(end));
    }
    // The same rule for an owner that ends and begins its thing again (a
    // list it remakes): runs `end` every time, never marking the guard done.
    template <typename End>
    void run_again(End&& end) const {
        if (std::uncaught_exceptions() <= errors_at_start_) {
            end();
            return;
        }
        try {
            end();
        } catch (...) {
            log_dropped_host_error();
        }
    }
    // Nothing to end any more (the guard was released or its end done).
    void cancel() { done_ = true; }
    bool done() const { return done_; }

private:
    bool done_ = false;
    int errors_at_start_ = std::uncaught_exceptions();
};

// Runs every one of several ends, even when one fails; the first error
// then leaves. For a guard that ends several things.
template <typename... Ends>
void end_all(Ends&&... ends) {
    std::exception_ptr first;
    const auto one = [&first](auto& end) {
        try {
            end();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    };
    (one(ends), ...);
    if (first) std::rethrow_exception(first);
}

// Runs `end` for every item, even when it fails for one; the first error
// then leaves.
template <typename Items, typename End>
void end_each(const Items& items, End end) {
    std::exception_ptr first;
    for (const auto& item : items) {
        try {
            end(item);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

// Runs `action` when the scope ends, unless released first; end() runs it
// earlier. See GuardEnd for how an error of the action leaves.
template <typename Action>
class ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() noexcept(false) { end(); }
    void end() { end_.run(action_); }
    void release() { end_.cancel(); }

private:
    Action action_;
    GuardEnd end_;
};

// A guard begun later than its owner, or not at all. std::optional cannot
// hold a guard: its reset and destructor are noexcept, so an end's host
// error there would end the process. This holder ends the guard first.
template <typename Guard>
class LaterGuard {
public:
    LaterGuard() = default;
    LaterGuard(const LaterGuard&) = delete;
    LaterGuard& operator=(const LaterGuard&) = delete;
    ~LaterGuard() noexcept(false) { end(); }

    template <typename... Args>
    Guard& emplace(Args&&... args) {
        end();
        guard_ = std::make_unique<Guard>(std::forward<Args>(args)...);
        return *guard_;
    }
    // Ends the guard now (see GuardEnd) and forgets it.
    void end() {
        if (!guard_) return;
        guard_->end();  // an error leaves the guard ended: its destructor does nothing more
        guard_.reset();
    }
    explicit operator bool() const { return guard_ != nullptr; }
    Guard* operator->() { return guard_.get(); }
    Guard& operator*() { return *guard_; }

private:
    // Held on the heap, not in an optional: an optimising compiler took the
    // optional's unset payload for a read of uninitialised members.
    std::unique_ptr<Guard> guard_;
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
    ~HelpContext() noexcept(false) { end(); }
    void end() { end_.run([] { HELP_pop_context(); }); }

private:
    GuardEnd end_;
};

// The default selection scope of a dialog, pushed for the dialog's lifetime.
class SelectionScope {
public:
    explicit SelectionScope(int scope) { SEL_push_default_scope(scope); }
    SelectionScope(const SelectionScope&) = delete;
    SelectionScope& operator=(const SelectionScope&) = delete;
    ~SelectionScope() noexcept(false) { end(); }
    void end() { end_.run([] { SEL_pop_default_scope(); }); }

private:
    GuardEnd end_;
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
    ~UndoButtonLock() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            if (locked_here_) unlock_undo_button();
        });
    }

private:
    bool locked_here_;
    GuardEnd end_;
};

// Sets the host's Undo button for the scope (unlocked or locked) and puts
// back the state it found at the end. The state found is the setting's own
// answer (whether the button was locked), not a separate question whose
// failure would read an unlocked button as locked.
class UndoButtonSetting {
public:
    explicit UndoButtonSetting(bool unlocked)
        : was_unlocked_(!(unlocked ? unlock_undo_button() : lock_undo_button())) {}
    UndoButtonSetting(const UndoButtonSetting&) = delete;
    UndoButtonSetting& operator=(const UndoButtonSetting&) = delete;
    ~UndoButtonSetting() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            if (was_unlocked_)
                unlock_undo_button();
            else
                lock_undo_button();
        });
    }

private:
    bool was_unlocked_;
    GuardEnd end_;
};

// Hides an entity for the scope (nothing for NULL_TAG).
class HiddenEntity {
public:
    explicit HiddenEntity(tag_t entity) : entity_(entity) {
        if (entity_ != NULL_TAG) gt314(entity_);
    }
    HiddenEntity(const HiddenEntity&) = delete;
    HiddenEntity& operator=(const HiddenEntity&) = delete;
    ~HiddenEntity() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            if (entity_ != NULL_TAG) gt315s(entity_);
        });
    }

private:
    tag_t entity_;
    GuardEnd end_;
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
    ~SurfaceAnimation() noexcept(false) { end(); }
    void end() { end_.run([this] { SRF_ANIMATE_end_eid(entity_); }); }

private:
    tag_t entity_;
    GuardEnd end_;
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
            // A constructor that throws runs no destructor: the buttons made
            // unavailable so far come back here, and the first error leaves.
            end_.cancel();
            try {
                restore();
            } catch (...) {
                log_dropped_host_error();
            }
            throw;
        }
    }
    MenubarButtonsUnavailable(const MenubarButtonsUnavailable&) = delete;
    MenubarButtonsUnavailable& operator=(const MenubarButtonsUnavailable&) = delete;
    ~MenubarButtonsUnavailable() noexcept(false) { end(); }
    void end() { end_.run([this] { restore(); }); }

private:
    // Every button comes back even when one of them fails.
    void restore() {
        std::vector<int> buttons(buttons_.rbegin(), buttons_.rend());
        buttons_.clear();
        end_each(buttons, [](int id) { MB_main_set_availability(id, true); });
    }

    std::vector<int> buttons_;
    GuardEnd end_;
};

// The UI's special mode, for a sub-dialog run from inside a gesture.
class SpecialUiMode {
public:
    SpecialUiMode() { qjUIbeginSpecial(); }
    SpecialUiMode(const SpecialUiMode&) = delete;
    SpecialUiMode& operator=(const SpecialUiMode&) = delete;
    ~SpecialUiMode() noexcept(false) { end(); }
    void end() { end_.run([] { qjUIendSpecial(); }); }

private:
    GuardEnd end_;
};

// Makes a part the work part quietly for the scope and makes the work part
// of before the scope the work part again at the end.
class QuietWorkPart {
public:
    explicit QuietWorkPart(tag_t part) : previous_(CONTEXT_ask_work_part()) { CONTEXT_set_work_part_quiet(part); }
    QuietWorkPart(const QuietWorkPart&) = delete;
    QuietWorkPart& operator=(const QuietWorkPart&) = delete;
    ~QuietWorkPart() noexcept(false) { end(); }
    void end() { end_.run([this] { CONTEXT_set_work_part_quiet(previous_); }); }

private:
    tag_t previous_;
    GuardEnd end_;
};

}  // namespace brevel
