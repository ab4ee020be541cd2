// What the weight management actions begin with the host, each ended
// whatever way an action leaves: the action's undo mark, the tag sets of a
// component pick with their highlight, and a tag set of the action's own.
#pragma once

#include <exception>

#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxpartdoc/assembly_select.h"
#include "hxundo/undo.h"

namespace brevel {

// An action's undo mark. Kept, the mark stays for the designer to undo the
// action; abandoned, it is deleted (nothing was changed under it); when a
// host error leaves the action, what was changed under it is undone and the
// mark deleted.
class WeightActionMark {
public:
    WeightActionMark(UNDO_QJ_user_visibility_t visibility, const char* name)
        : name_(name), id_(UNDO_QJ_set_mark(visibility, name)) {}
    WeightActionMark(const WeightActionMark&) = delete;
    WeightActionMark& operator=(const WeightActionMark&) = delete;
    ~WeightActionMark() noexcept(false) {
        if (std::uncaught_exceptions() > errors_at_start_) {
            end_.run([this] {
                if (id_ == 0) return;
                end_all([this] { UNDO_QJ_undo_to_mark(id_, name_); }, [this] { UNDO_QJ_delete_mark(id_, name_); });
            });
            return;
        }
        if (!kept_) abandon();
    }
    // The designer accepted what the action is about: the mark shows.
    void show() {
        if (id_ != 0) UNDO_QJ_set_mark_visibility(id_, name_, UNDO_QJ_user_visible);
    }
    void keep() { kept_ = true; }
    void abandon() {
        end_.run([this] {
            if (id_ != 0) UNDO_QJ_delete_mark(id_, name_);
        });
    }

private:
    const char* name_;
    int id_;
    bool kept_ = false;
    int errors_at_start_ = std::uncaught_exceptions();
    GuardEnd end_;
};

// The two sets of a component pick, owned from the moment the pick makes
// them: their highlight is cleared and both sets are deleted at the end.
class PickedComponents {
public:
    PickedComponents() = default;
    PickedComponents(const PickedComponents&) = delete;
    PickedComponents& operator=(const PickedComponents&) = delete;
    ~PickedComponents() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            Norvik::OM::Set* disp = disp_comps;
            Norvik::OM::Set* work = work_comps;
            disp_comps = work_comps = nullptr;
            // The work set is lit only when an action lit it again (the
            // asserted set after a copy): clearing takes back only what a
            // set lit.
            end_all([disp] { if (disp) UI_ASSY_clear_po_highlight(disp); },
                    [work] { if (work) UI_ASSY_clear_po_highlight(work); },
                    [disp] { if (disp) OM_delete_object(disp); },
                    [work] { if (work) OM_delete_object(work); });
        });
    }
    Norvik::OM::Set* disp_comps = nullptr;
    Norvik::OM::Set* work_comps = nullptr;

private:
    GuardEnd end_;
};

// A tag set an action makes for itself (a null set when the host made none).
class OwnedTagSet {
public:
    OwnedTagSet() : set_(OM_create_tag_set()) {}
    OwnedTagSet(const OwnedTagSet&) = delete;
    OwnedTagSet& operator=(const OwnedTagSet&) = delete;
    ~OwnedTagSet() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            if (set_) OM_delete_object(set_);
        });
    }
    Norvik::OM::Set* get() const { return set_; }

private:
    Norvik::OM::Set* set_;
    GuardEnd end_;
};

}  // namespace brevel
