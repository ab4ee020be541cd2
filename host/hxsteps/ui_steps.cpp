// The selection-step engine on the item-dialog toolkit.
#include "hxsteps/ui_steps.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "hxdialog/sel_scope.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/mt_default_action.h"
#include "hxdialog/mt_step_selection.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxpartdoc/exp.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/sc_section_query.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "standin/host_call.h"
#include "standin/host_exception.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/tag_list.h"

struct UI_STEPS_data_s {
    struct Step {
        std::string name, cue, filter_name;
        int options = 0;
        std::vector<std::string> filter_names;
        std::vector<int> filter_masks;
        std::vector<UI_STEPS_set_filter_fn_t> filter_setters;
        int filter = 0;  // current filter
        hx::TagList selected;  // in the order taken
        bool item_behind = false;  // the step item missed a change: show it the whole list next
        UI_SC_data_s* collector_settings = nullptr;
        UI_SC_data_s* section_settings = nullptr;
        UI_SC_section_data_s* section = nullptr;
        std::vector<int> point_methods, dir_methods;
        UI_POINT_options_s point_options{};
        UI_DIRR_options_s dir_options{};
        bool one_object() const {
            return (options & UI_STEPS_ONE_OBJECT) || !(options & (UI_STEPS_SEVERAL_OBJECTS | UI_STEPS_COMMAND_LISTS));
        }
    };

    int mode = UI_STEPS_CREATE;
    std::string title, busy_message, cue;
    int item_count = 0;
    std::vector<std::string> filter_labels;
    UI_STEPS_functions_s fn{};
    bool confirm_upon_apply = false;
    void* appl_data = nullptr;
    std::vector<Step> steps;
    bool steps_set = false;
    std::string bitmap, group_label;
    std::vector<UI_STEPS_appl_action_s> actions;
    int item_offset = 0;
    bool rollback_if_cancel = false, allow_undo = true, hide_back = false;
    int dialog_number = 0;
    bool ok_bypass = false;        // Enter is OK from the start
    bool apply_bypass = false;     // Apply before every step was visited
    UI_STEPS_ok_fn_t ok_fn = nullptr;  // the command's own OK
    UI_STEPS_step_control_fn_t step_control_fn = nullptr;  // may the user leave the step
    bool default_ok = false;       // Enter is OK now
    bool resizable = false;
    int columns = 1;
    int focus_item = -1;
    bool steps_suppressed = false;
    bool confirm_visible = true;
    bool selection_toolbar = false;   // kept: the stand-in has no selection toolbar to show
    bool filter_menu_shown = true;    // kept: the stand-in's filter menu is an item either way

    // What the Apply that runs now changed through the engine, oldest first:
    // put back when the engine rolls that Apply back.
    bool applying = false;
    std::vector<std::pair<tag_t*, tag_t>> pointer_log;
    std::vector<std::pair<tag_t, std::string>> exp_log;

    // The run.
    bool running = false;
    int step = 0;
    DLG_cb_data_s* dialog = nullptr;
    std::vector<MT_item_s> items;
    std::vector<MT_step_s> mt_steps;
    std::vector<const char*> filter_menu;
    int active_step = 0, filter_choice = 0;
    int nav[4] = {1, 1, 1, 1};
    int rollback_mark = 0;
    bool opened_once = false;
    bool initialised = false;  // the init callback ran, so the free callback must
    bool takes_points = false;  // the snap toolbar offers the current step's point dialog
    QJUI_selection_s selection{};
    // Objects the engine highlighted (a face search lights thousands one by
    // one: hashed, not ordered; the end puts them out in tag order).
    std::unordered_set<tag_t> lit;

    int engine_item(int k) const { return item_offset + k; }
    bool is_engine_item(int i) const { return i >= item_offset && i < item_offset + UI_STEPS_ENGINE_ITEMS; }
    bool no_active_step = false;  // set up with first step -1
    bool valid_step(int s) const { return s >= 0 && s < static_cast<int>(steps.size()); }
};

namespace {

enum EngineItem { item_steps, item_filter, item_open, item_ok, item_apply, item_cancel, item_nav };

struct EngineState {
    std::set<UI_STEPS_data_p> live;  // set up and not yet run to its end
    std::vector<UI_STEPS_data_p> running;
};

EngineState& engine() {
    static EngineState s;
    return s;
}

const hx::StateRegistrar reset_steps{"selection steps", [] {
    for (UI_STEPS_data_p d : engine().live) delete d;
    engine() = EngineState{};
}};

// A run set up but never run (or still running) after the command returned.
const hx::BalanceRegistrar steps_balance{{
    "selection steps",
    [] {
        std::vector<std::string> problems;
        for (UI_STEPS_data_p d : engine().live)
            problems.push_back("selection steps \"" + d->title + "\" were set up and not run to their end");
        return problems;
    },
    {},
}};

// Runs one part of the end of a run or of a record's teardown. The end only
// gives back what the run took, and it runs while a host exception may
// already be unwinding, so no error may leave it: one raised by the
// application's callbacks during it (a misc undo callback, the free
// callback) is reported as the host reports an internal error, and the rest
// of the end still runs.
template <typename Part>
void end_part(const std::string& title, const char* what, Part part) noexcept {
    try {
        part();
    } catch (const Norvik::Error::Exception& e) {
        ERROR_internal(__FILE__, __LINE__, "selection steps \"%s\": %s raised %d", title.c_str(), what, e.askCode());
    } catch (...) {
        ERROR_internal(__FILE__, __LINE__, "selection steps \"%s\": %s failed", title.c_str(), what);
    }
}

bool live(UI_STEPS_data_p d) { return d != nullptr && engine().live.count(d) > 0; }

// A record set up and never run goes back: the application's free-data
// callback (when it gave one), then the record.
void tear_down_unrun(UI_STEPS_data_p d) {
    void* appl = d->appl_data;
    auto free_cb = d->fn.free_data_cb;
    const std::string title = d->title;
    engine().live.erase(d);
    delete d;
    if (free_cb) end_part(title, "the free callback", [&] { free_cb(appl); });
}

// What the host's command boundary does when the host exception ended the
// command: every record set up and not running is torn down as at the end of
// a run (the application's free-data callback, when it gave one, and the
// record freed). A run in progress further up the stack is left alone.
void abandon_unrun() {
    std::vector<UI_STEPS_data_p> unrun;
    for (UI_STEPS_data_p d : engine().live)
        if (!d->running) unrun.push_back(d);
    for (UI_STEPS_data_p d : unrun) tear_down_unrun(d);
}

const hx::HostExceptionRegistrar abandon_steps{"selection steps", abandon_unrun};

std::string text(const char* t) { return t ? t : ""; }

// Which mask bit an object answers to.
// Datum axes, a mask only some commands' filters use.
constexpr int kMaskDatumAxes = 1024;

int mask_of(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr) return 0;
    switch (e->type) {
    case ENTITY_TYPE_SOLID:
        if (e->subtype == ENTITY_SUBTYPE_FACE) return UI_STEPS_MASK_FACES;
        if (e->subtype == ENTITY_SUBTYPE_EDGE) return UI_STEPS_MASK_EDGES;
        return e->sheet ? UI_STEPS_MASK_SHEET_BODIES : UI_STEPS_MASK_SOLID_BODIES;
    case ENTITY_TYPE_POINT: return UI_STEPS_MASK_POINTS;
    case ENTITY_TYPE_LINE: case ENTITY_TYPE_ARC: case ENTITY_TYPE_CONIC: case ENTITY_TYPE_SPLINE:
        return UI_STEPS_MASK_CURVES;
    case ENTITY_TYPE_DATUM_PLANE: return UI_STEPS_MASK_DATUM_PLANES;
    case ENTITY_TYPE_DATUM_AXIS: return kMaskDatumAxes;
    default: return 0;
    }
}

// A step that takes a point or a direction from its sub-dialog also takes
// a point, or a line or datum axis, picked in the graphics window.
bool mask_accepts(int mask, tag_t object) {
    if (mask & UI_STEPS_MASK_ANY) return true;
    if ((mask & UI_STEPS_MASK_POINT_DIALOG) && mask_of(object) == UI_STEPS_MASK_POINTS) return true;
    if (mask & UI_STEPS_MASK_DIRECTION_DIALOG) {
        const int type = RM_ask_entity_type(object);
        if (type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_DATUM_AXIS) return true;
    }
    return (mask & mask_of(object)) != 0;
}

void light(UI_STEPS_data_p d, tag_t t) {
    if (d->lit.insert(t).second) DSS_HILT_highlight_object(t);
}
void darken(UI_STEPS_data_p d, tag_t t) {
    if (d->lit.erase(t)) DSS_HILT_unhighlight_object(t);
}

// The list a selection-changed callback is handed: one host block, the
// objects right after the list's own record, so that a change costs one
// allocation and one free however many objects it moves (a face search
// hands its faces over one change each).
constexpr std::size_t kListObjectsAt =
    (sizeof(SEL_list_s) + alignof(SEL_selected_object_s) - 1) / alignof(SEL_selected_object_s) *
    alignof(SEL_selected_object_s);

SEL_list_p list_of(const std::vector<tag_t>& tags) {
    if (tags.empty()) return nullptr;
    // No memory: no list, as for no objects.
    void* block = SM_alloc(kListObjectsAt + tags.size() * sizeof(SEL_selected_object_s));
    if (block == nullptr) return nullptr;
    auto* list = new (block) SEL_list_s{static_cast<int>(tags.size()), nullptr};
    list->objects = reinterpret_cast<SEL_selected_object_s*>(static_cast<char*>(block) + kListObjectsAt);
    for (std::size_t i = 0; i < tags.size(); ++i) new (&list->objects[i]) SEL_selected_object_s{tags[i], {0, 0, 0}};
    return list;
}

// The step item shows a step's objects, and the curves of its section.
void mirror(UI_STEPS_data_p d, int step) {
    if (d->dialog == nullptr) return;
    auto& s = d->steps[static_cast<std::size_t>(step)];
    std::vector<tag_t> curves;
    if (!s.section || !s.section->section ||
        hx::collectors::section_entities(OM_ask_object_tag(s.section->section), &curves) != 0 || curves.empty()) {
        s.item_behind =
            MT_steps_set_selected_array(d->dialog, step, static_cast<int>(s.selected.size()), s.selected.data()) != 0;
        return;
    }
    // A section lists each curve once: only the step's own objects (few, if
    // any) are looked up, not a set made of the section's curves at each pick.
    std::vector<tag_t> shown = s.selected;
    const std::unordered_set<tag_t> listed(shown.begin(), shown.end());
    for (tag_t c : curves)
        if (listed.count(c) == 0) shown.push_back(c);
    s.item_behind = MT_steps_set_selected_array(d->dialog, step, static_cast<int>(shown.size()), shown.data()) != 0;
}

// The step item shows a change of a step's objects: objects taken are handed
// over alone, after those it shows; a removal, a step with a section (whose
// curves follow the step's own objects), or an item that missed an earlier
// change (`behind`) is shown the whole list again.
void mirror_change(UI_STEPS_data_p d, int step, const std::vector<tag_t>& taken, const std::vector<tag_t>& removed,
                   bool behind) {
    if (d->dialog == nullptr) return;
    auto& s = d->steps[static_cast<std::size_t>(step)];
    if (behind || !removed.empty() || s.section != nullptr) {
        mirror(d, step);
        return;
    }
    s.item_behind =
        !taken.empty() && MT_steps_add_to_selected(d->dialog, step, static_cast<int>(taken.size()), taken.data()) != 0;
}

bool step_in_use(UI_STEPS_data_p d, int step) { return d->fn.step_in_use_cb == nullptr || d->fn.step_in_use_cb(d, step); }

void ask_states(UI_STEPS_data_p d) {
    if (d->dialog == nullptr) return;
    for (int s = 0; s < static_cast<int>(d->steps.size()); ++s) {
        // A suppressed step bar shows the user only the current step.
        MT_set_step_visibility(d->dialog, s, step_in_use(d, s) && (!d->steps_suppressed || s == d->step));
        MT_set_step_sensitivity(d->dialog, s, d->fn.step_sensitivity_cb == nullptr || d->fn.step_sensitivity_cb(d, s));
    }
    for (int i = 0; i < d->item_count; ++i) {
        if (d->is_engine_item(i)) continue;
        if (d->fn.item_sensitivity_cb) mtChangeItemSensitivity(d->dialog, i, d->fn.item_sensitivity_cb(d, i));
        if (d->fn.item_visibility_cb) mtChangeItemVisibility(d->dialog, i, d->fn.item_visibility_cb(d, i));
    }
}

void show_cue(UI_STEPS_data_p d) {
    d->cue = d->steps[static_cast<std::size_t>(d->step)].cue;
    mtPromptArea(d->cue.c_str());
}

void sync_point_input(UI_STEPS_data_p d);

// Makes `step` current: the filter of the step becomes current, the step is
// journaled and the command told.
void enter(UI_STEPS_data_p d, int step) {
    d->step = step;
    d->active_step = step;
    auto& s = d->steps[static_cast<std::size_t>(step)];
    if (d->dialog) MT_set_active_step(d->dialog, d->engine_item(item_steps), step);
    hx::journal().add_event("step", std::vector<std::string>{std::to_string(step), s.name});
    if (!s.filter_setters.empty() && s.filter_setters[static_cast<std::size_t>(s.filter)])
        s.filter_setters[static_cast<std::size_t>(s.filter)](d, step);
    sync_point_input(d);
    show_cue(d);
    if (d->fn.enter_step_cb) d->fn.enter_step_cb(d);
    if (d->fn.dialog_update_cb && d->dialog) d->fn.dialog_update_cb(d->dialog, d);
    ask_states(d);
}

int change_step(UI_STEPS_data_p d, int step) {
    if (!d->valid_step(step) || !step_in_use(d, step)) return UI_STEPS_ERR_BAD_STEP;
    if (d->fn.exit_step_cb) d->fn.exit_step_cb(d);
    enter(d, step);
    return 0;
}

// Applies a change to the current step's selection and tells the command.
void change_selection(UI_STEPS_data_p d, int step, const std::vector<tag_t>& added, const std::vector<tag_t>& removed) {
    if (added.empty() && removed.empty()) return;
    auto& sel = d->steps[static_cast<std::size_t>(step)].selected;
    if (d->fn.exit_step_cb) d->fn.exit_step_cb(d);
    // The item misses this change until it is shown it (a host error while
    // the objects are lit leaves it behind).
    const bool behind = std::exchange(d->steps[static_cast<std::size_t>(step)].item_behind, true);
    sel.remove_all(removed);
    for (tag_t t : removed) darken(d, t);
    std::vector<tag_t> taken;
    for (tag_t t : added)
        if (sel.add_once(t)) light(d, t), taken.push_back(t);
    mirror_change(d, step, taken, removed, behind);
    for (tag_t t : removed)
        if (d->fn.deselect_cb) d->fn.deselect_cb(d, t);
    for (tag_t t : added)
        if (d->fn.select_cb) d->fn.select_cb(d, t);
    if (d->fn.multi_select_cb) {
        // The lists go also when the callback leaves by a host error.
        struct Lists {
            SEL_list_p added, removed;
            ~Lists() {
                SM_free(added);
                SM_free(removed);
            }
        } lists{list_of(added), list_of(removed)};
        d->fn.multi_select_cb(d, lists.added, lists.removed);
    }
    if (d->fn.enter_step_cb) d->fn.enter_step_cb(d);
    if (d->fn.dialog_refresh_cb && d->dialog) d->fn.dialog_refresh_cb(d->dialog, d);
    ask_states(d);
}

int current_mask(UI_STEPS_data_p d) {
    const auto& s = d->steps[static_cast<std::size_t>(d->step)];
    return s.filter_masks.empty() ? UI_STEPS_MASK_ANY : s.filter_masks[static_cast<std::size_t>(s.filter)];
}

bool accepts(UI_STEPS_data_p d, tag_t object) {
    if (!d->valid_step(d->step)) return false;  // no step is active: nothing is taken
    const auto& s = d->steps[static_cast<std::size_t>(d->step)];
    const int mask = current_mask(d);
    if (!mask_accepts(mask, object)) return false;
    const hx::selection::PostFilter post = hx::selection::post_filter();
    if (post.filter && !post.filter(object, post.data)) return false;
    // A step with a point or direction sub-dialog takes only what its
    // constructors' filters accept.
    if ((mask & UI_STEPS_MASK_POINT_DIALOG) && s.point_options.filter &&
        s.point_options.filter(object, s.point_options.filter_data) == 0)
        return false;
    if ((mask & UI_STEPS_MASK_DIRECTION_DIALOG) && s.dir_options.filter &&
        s.dir_options.filter(object, s.dir_options.filter_data) == 0)
        return false;
    return d->fn.sel_filter_cb == nullptr || d->fn.sel_filter_cb(d, object);
}

// A step with a section collects the curves and edges picked in it, while
// its current filter is the collector one (any object), into the section (a
// rule per pick, under the section settings' curve rule; a release drops
// the rule that brought the object in) and tells the section's callback;
// the step's own objects keep what a section does not take. False when the
// step has no section, another filter is current, or the object is no curve
// or edge.
bool section_pick(UI_STEPS_data_p d, tag_t object, bool add) {
    const auto& s = d->steps[static_cast<std::size_t>(d->step)];
    if (s.section == nullptr || s.section->section == nullptr || current_mask(d) != UI_STEPS_MASK_ANY ||
        !hx::entity::is_curve_or_edge(object))
        return false;
    const int rule = s.section_settings && s.section_settings->curve_rule ? s.section_settings->curve_rule : SC_RULE_SINGLE;
    if (!hx::collectors::section_pick(s.section->section, object, rule, add)) return true;
    mirror(d, d->step);
    if (s.section->changed_cb) s.section->changed_cb(s.section->section, nullptr, add, s.section->client_data);
    ask_states(d);
    return true;
}

// A pick in the current step: a one-object step replaces what it holds; a
// step with collector settings takes what the settings' rule gives.
void pick(UI_STEPS_data_p d, tag_t object) {
    if (!d->valid_step(d->step)) return;
    if (section_pick(d, object, true)) return;
    const auto& s = d->steps[static_cast<std::size_t>(d->step)];
    if (s.selected.holds(object)) return;
    std::vector<tag_t> added{object};
    if (s.collector_settings && !s.one_object()) {
        added.clear();
        for (tag_t t : hx::collectors::pick_members(*s.collector_settings, object))
            if (!s.selected.holds(t)) added.push_back(t);
        if (added.empty()) return;
    }
    std::vector<tag_t> removed;
    if (s.one_object()) removed = s.selected;
    change_selection(d, d->step, added, removed);
}

void release(UI_STEPS_data_p d, tag_t object) {
    if (!d->valid_step(d->step)) return;
    if (section_pick(d, object, false)) return;
    const auto& s = d->steps[static_cast<std::size_t>(d->step)];
    if (!s.selected.holds(object)) return;
    change_selection(d, d->step, {}, {object});
}

UI_STEPS_data_p data_of(DLG_cb_data_s*, void* client) { return static_cast<UI_STEPS_data_p>(client); }

// Steps item: the object filter, a selection made through the toolkit (which
// the engine's record then replaces), and a step chosen by the user.
int steps_filter_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    return accepts(data_of(dialog, client), value->object) ? 1 : 0;
}

int steps_selection_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p d = data_of(dialog, client);
    if (!d->valid_step(d->step)) return 1;
    mirror(d, d->step);  // the engine's record is what the step shows
    if (value->integer)
        pick(d, value->object);
    else
        release(d, value->object);
    return 1;
}

int steps_changed_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p d = data_of(dialog, client);
    if (d->no_active_step) return 1;  // the selections cannot be changed
    const bool allowed = d->step_control_fn == nullptr || d->step_control_fn(d, d->step, value->integer) != 0;
    if (!allowed || change_step(d, value->integer) != 0)
        MT_set_active_step(d->dialog, d->engine_item(item_steps), d->step);
    return 1;
}

// A direction filter of the step's menu opens the direction constructor
// with the step's direction options; the direction it makes is the step's
// pick. Back and Cancel leave the step as it was.
void construct_direction(UI_STEPS_data_p d) {
    UI_DIRR_options_s options = d->steps[static_cast<std::size_t>(d->step)].dir_options;
    int response = UI_DIRR_CANCEL;
    const tag_t direction = UI_DIRR_construct(&options, -2, &response);
    if (response == UI_DIRR_OK && direction != NULL_TAG) pick(d, direction);
}

int filter_menu_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UI_STEPS_data_p d = data_of(dialog, client);
    if (!d->valid_step(d->step)) return 0;
    auto& s = d->steps[static_cast<std::size_t>(d->step)];
    // The menu lists the run's filter labels; the step takes its own filter
    // of the chosen label, wherever it stands in the step's list.
    int chosen = -1;
    if (value->integer >= 0 && value->integer < static_cast<int>(d->filter_labels.size())) {
        const auto at = std::find(s.filter_names.begin(), s.filter_names.end(),
                                  d->filter_labels[static_cast<std::size_t>(value->integer)]);
        if (at != s.filter_names.end()) chosen = static_cast<int>(at - s.filter_names.begin());
    }
    if (chosen < 0 && value->integer >= 0 && value->integer < static_cast<int>(s.filter_names.size()))
        chosen = value->integer;
    if (chosen < 0) return 0;
    s.filter = chosen;
    if (s.filter_setters[static_cast<std::size_t>(s.filter)]) s.filter_setters[static_cast<std::size_t>(s.filter)](d, d->step);
    sync_point_input(d);
    if (s.filter_masks[static_cast<std::size_t>(s.filter)] & UI_STEPS_MASK_DIRECTION_DIALOG) construct_direction(d);
    return 1;
}

// Points of a step whose filter takes them (UI_STEPS_MASK_POINT_DIALOG).
// While such a step is current, the engine's gesture context offers the
// step's point dialog on its snap toolbar, lets through only the snaps the
// step's point filter accepts, and makes a click in the graphics window a
// point of the step: at the rectified snap, or where the point inference
// puts the cursor, a smart point when the position lies on a curve.

UI_STEPS_data_p running_on(const QJUI_selection_s* selection) {
    for (UI_STEPS_data_p d : engine().running)
        if (&d->selection == selection) return d;
    return nullptr;
}

// The snap-candidate callback: a snap stands only in a step that takes
// points, on nothing or on an object its point filter accepts.
logical steps_snap_candidate(QJUI_selection_s* selection, const GIT_snap_data_s* snap) {
    UI_STEPS_data_p d = running_on(selection);
    if (d == nullptr || !d->takes_points || snap == nullptr) return false;
    const auto& options = d->steps[static_cast<std::size_t>(d->step)].point_options;
    return snap->object == NULL_TAG || options.filter == nullptr || options.filter(snap->object, options.filter_data) != 0;
}

// The point of a click in the current point step.
void take_position(UI_STEPS_data_p d, QJUI_selection_s* selection, int gesture) {
    double at[3];
    GIT_snap_data_s snap{};
    if (gesture == GIT_GESTURE_SNAP_POSITION && GIT_ask_snap_data(selection, &snap) == 0) {
        if (!INFER_PT_rectify_pos(&snap) || INFER_PT_ask_rectified_pos(&snap, at) != 0) return;
    } else {
        GIT_pick_s pick{};
        if (GIT_ask_gesture_data(selection, &pick) != 0) return;
        std::copy(pick.model, pick.model + 3, at);
    }
    ISP_client_data_t client{};
    ISP_reset_client(&client);
    if (ISP_load_infer_data(&client, at, DSS_VIEW_ask_work_view()) != 0) return;
    tag_t point = NULL_TAG;
    int status = 0;
    try {
        status = ISP_base_create(&client, &point);
    } catch (...) {
        // A bad parent throws: the data still go back, and the host's error leaves.
        try {
            ISP_free_data(&client);
        } catch (...) {
        }
        throw;
    }
    ISP_free_data(&client);
    if (status == 0 && point != NULL_TAG) pick(d, point);
}

// The snap toolbar's point dialog: the user constructs points with the
// step's options; each goes into the step, until the dialog ends.
void steps_point_dialog(QJUI_selection_s*, void* client, void*) {
    auto* d = static_cast<UI_STEPS_data_p>(client);
    if (!d->takes_points) return;
    UI_POINT_options_s options = d->steps[static_cast<std::size_t>(d->step)].point_options;
    const std::string title = d->steps[static_cast<std::size_t>(d->step)].name;
    for (;;) {
        tag_t point = NULL_TAG;
        const int answer = UI_POINT_construct(title.c_str(), &options, &point);
        if (point != NULL_TAG) pick(d, point);
        // A dialog that goes on without handing out a point would never end.
        if (answer != UI_POINT_MORE || point == NULL_TAG) return;
    }
}

// Offers the point input while the current step's filter takes points.
void sync_point_input(UI_STEPS_data_p d) {
    const bool wanted = d->running && (current_mask(d) & UI_STEPS_MASK_POINT_DIALOG) != 0;
    if (wanted == d->takes_points) return;
    d->takes_points = wanted;
    GIT_set_snap_toolbar(&d->selection, wanted ? 1 : 0);
    GIT_set_snap_dialog_data(&d->selection, wanted ? d : nullptr, wanted ? steps_point_dialog : nullptr);
}

// Gestures in the graphics window while the steps dialog is up.
int steps_gesture_cb(void* client, QJUI_selection_s* selection) {
    auto* d = static_cast<UI_STEPS_data_p>(client);
    if (!d->valid_step(d->step)) return 0;
    int gesture = SEL_ask_gesture(selection);
    if (gesture == GIT_GESTURE_POSITION || gesture == GIT_GESTURE_SNAP_POSITION) {
        if (d->takes_points) take_position(d, selection, gesture);
        return 0;
    }
    int count = 0;
    tag_t* objects = nullptr;
    if (GIT_ask_gesture_objects(selection, &count, &objects) != 0) return 0;
    std::vector<tag_t> picked(objects, objects + count);
    SM_free(objects);
    for (tag_t t : picked) {
        if (gesture == GIT_GESTURE_SELECT || gesture == GIT_GESTURE_RECT_SELECT) pick(d, t);
        if (gesture == GIT_GESTURE_DESELECT || gesture == GIT_GESTURE_RECT_DESELECT) release(d, t);
    }
    return 0;
}

int steps_selection_filter(tag_t object, QJUI_selection_s*, void* client) {
    return accepts(static_cast<UI_STEPS_data_p>(client), object) ? 1 : 0;
}

int open_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UI_STEPS_data_p d = data_of(dialog, client);
    d->dialog = dialog;
    for (int s = 0; s < static_cast<int>(d->steps.size()); ++s) mirror(d, s);
    if (d->opened_once && d->fn.revalidate_cb) d->fn.revalidate_cb(d);
    int step = d->step;
    // A first step that is not in use is skipped for the next one that is.
    while (d->valid_step(step) && !step_in_use(d, step)) ++step;
    if (!d->valid_step(step)) step = d->step;
    if (d->no_active_step) {
        mtPromptArea("");
    } else if (!d->opened_once || step != d->step) {
        enter(d, step);
    } else {
        MT_set_active_step(dialog, d->engine_item(item_steps), d->step);
        show_cue(d);
    }
    d->opened_once = true;
    if (d->focus_item >= 0) mtSetFocusToItem(dialog, d->focus_item);
    if (d->default_ok) MT_set_default_action(dialog, MT_OK_RESPONSE, 1);
    if (d->fn.dialog_refresh_cb) d->fn.dialog_refresh_cb(dialog, d);
    ask_states(d);
    return 1;
}

// After the undo of a rolled-back Apply: the references and formulas the
// Apply changed through the engine go back, newest first.
void restore_apply_changes(UI_STEPS_data_p d) {
    d->applying = false;
    auto pointers = std::move(d->pointer_log);
    auto exps = std::move(d->exp_log);
    d->pointer_log.clear();
    d->exp_log.clear();
    for (auto it = pointers.rbegin(); it != pointers.rend(); ++it) *it->first = it->second;
    for (auto it = exps.rbegin(); it != exps.rend(); ++it) {
        char* now = EXP_ask_exp_str_of_exp(it->first);
        if (now == nullptr) continue;  // gone with the undo
        const bool same = it->second == now;
        SM_free(now);
        if (!same) EXP_edit_exp(it->first, it->second.c_str());
    }
}

void keep_apply_changes(UI_STEPS_data_p d) {
    d->applying = false;
    d->pointer_log.clear();
    d->exp_log.clear();
}

void roll_back_apply(UI_STEPS_data_p d, int mark) {
    if (mark) UNDO_QJ_undo_to_mark(mark, nullptr), UNDO_QJ_delete_mark(mark, nullptr);
    restore_apply_changes(d);
}

// The input check, then the apply under a visible mark. True when applied.
bool input_accepted(UI_STEPS_data_p d);

bool check_and_apply(UI_STEPS_data_p d) {
    if (!input_accepted(d)) return false;
    if (d->fn.apply_cb == nullptr) return true;
    if (!d->busy_message.empty()) mtStatusArea(d->busy_message.c_str());
    int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, d->title.c_str());
    int code = 0;
    d->applying = true;
    d->pointer_log.clear();
    d->exp_log.clear();
    try {
        code = d->fn.apply_cb(d);
    } catch (...) {
        roll_back_apply(d, mark);
        throw;
    }
    hx::journal().add_event("steps.apply", std::vector<std::string>{d->title, std::to_string(code)});
    if (code != 0) {
        // Nothing of a failed apply stays: back to the mark, and the error shown.
        roll_back_apply(d, mark);
        CMERR_print_error(code);
        if (d->fn.revalidate_cb) d->fn.revalidate_cb(d);
        return false;
    }
    if (d->confirm_upon_apply && d->confirm_visible && d->mode == UI_STEPS_CREATE) {
        MT_BUTTONS_t buttons{{{true, "Accept"}, {false, nullptr}, {true, "Reject"}}};
        const char* lines[] = {"Accept the result?"};
        if (mtInformationDialog(d->title.c_str(), lines, 1, false, &buttons) != MT_OK_RESPONSE) {
            roll_back_apply(d, mark);
            if (d->fn.revalidate_cb) d->fn.revalidate_cb(d);
            return false;
        }
    }
    keep_apply_changes(d);
    if (d->fn.next_dialog_cb && d->fn.next_dialog_cb(d) == UI_STEPS_BACK) return false;
    return true;
}

// The input check alone; false shows its message and goes to its step.
bool input_accepted(UI_STEPS_data_p d) {
    if (d->fn.ok_sensitivity_cb == nullptr) return true;
    int step = -1, item = -1, value = 0;
    const char* message = nullptr;
    if (d->fn.ok_sensitivity_cb(d, &step, &item, &message, &value)) return true;
    hx::journal().add_event("steps.check", std::vector<std::string>{std::to_string(step), text(message), std::to_string(item)});
    if (d->valid_step(step) && step != d->step) change_step(d, step);
    if (message && *message) mtStatusArea(message);
    return false;
}

// OK: the command's own OK when it registered one (it applies, sets its
// mark and reports), else the engine's apply.
int ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UI_STEPS_data_p d = data_of(dialog, client);
    if (d->ok_fn == nullptr) return check_and_apply(d) ? 1 : 0;
    if (!input_accepted(d)) return 0;
    const int answer = d->ok_fn(d);
    hx::journal().add_event("steps.ok", std::vector<std::string>{d->title, std::to_string(answer)});
    return answer == 1 ? 1 : 0;
}

void drop_rollback_mark(UI_STEPS_data_p d) {
    const int mark = d->rollback_mark;
    d->rollback_mark = 0;
    if (mark) hx::undo::delete_one(mark);
}

// What an accepted Apply made stays: the rollback point of Cancel moves past
// it. The old rollback mark goes at once, through the undo service directly
// as at the end of a run; the new one, set like the one of the dialog's
// opening, comes once the dialog is ready for the next object, so that the
// command's own clean-up of the applied object (a preview deleted as the
// steps start again) is not undone by a later Cancel. Until then, and when
// the set fails or raises, nothing is rolled back: nothing unapplied is
// there to lose.
int apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UI_STEPS_data_p d = data_of(dialog, client);
    if (!check_and_apply(d)) return 0;
    drop_rollback_mark(d);
    // Apply keeps the dialog for the next one: in create mode the steps start empty again.
    if (d->mode == UI_STEPS_CREATE) {
        for (auto& s : d->steps) {
            for (tag_t t : s.selected) darken(d, t);
            s.selected.clear();
        }
        for (int s = 0; s < static_cast<int>(d->steps.size()); ++s) mirror(d, s);
        int first = 0;
        while (d->valid_step(first + 1) && !step_in_use(d, first)) ++first;
        change_step(d, first);
    }
    if (d->rollback_if_cancel && !d->rollback_mark)
        d->rollback_mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, d->title.c_str());
    return 1;
}

void build_items(UI_STEPS_data_p d) {
    d->items.assign(static_cast<std::size_t>(d->item_count), MT_item_s{});
    for (auto& it : d->items) MT_initialize_item(&it);
    d->mt_steps.clear();
    for (const auto& s : d->steps) {
        MT_step_s m{};
        m.label = s.name.c_str();
        m.cue = s.cue.c_str();
        m.filter_name = s.filter_name.c_str();
        m.mode = s.options;
        d->mt_steps.push_back(m);
    }
    auto add_cb = [](MT_item_s& it, int reason, MT_callback_t cb, void* client) {
        it.callbacks[it.callback_count++] = MT_item_callback_s{reason, cb, client};
    };
    MT_item_s* steps = &d->items[static_cast<std::size_t>(d->engine_item(item_steps))];
    mtVaAddItems(MT_STEPS_ITEM, steps, d->title.c_str(), d->bitmap.c_str(), d->mt_steps.data(),
                 static_cast<int>(d->mt_steps.size()), static_cast<void*>(d), &d->active_step, 0);
    add_cb(*steps, MT_REASON_OBJECT_FILTER, steps_filter_cb, d);
    add_cb(*steps, MT_REASON_SELECTION_CHANGED, steps_selection_cb, d);
    add_cb(*steps, MT_REASON_STEP_CHANGED, steps_changed_cb, d);
    d->filter_menu.clear();
    for (const auto& l : d->filter_labels) d->filter_menu.push_back(l.c_str());
    MT_item_s* filter = &d->items[static_cast<std::size_t>(d->engine_item(item_filter))];
    mtVaAddItems(MT_OPTION_MENU_ITEM, filter, &d->filter_choice, "Filter", static_cast<int>(d->filter_menu.size()),
                 d->filter_menu.data(), 0);
    add_cb(*filter, MT_REASON_VALUE_CHANGED, filter_menu_cb, d);
    mtVaAddItems(MT_OPEN_CB_ITEM, &d->items[std::size_t(d->engine_item(item_open))], open_cb, static_cast<void*>(d),
                 MT_OK_CB_ITEM, &d->items[std::size_t(d->engine_item(item_ok))], ok_cb, static_cast<void*>(d),
                 MT_APPLY_CB_ITEM, &d->items[std::size_t(d->engine_item(item_apply))], apply_cb, static_cast<void*>(d),
                 MT_CANCEL_CB_ITEM, &d->items[std::size_t(d->engine_item(item_cancel))], nullptr, nullptr,
                 MT_NAV_BUTTONS_ITEM, &d->items[std::size_t(d->engine_item(item_nav))], d->nav, 0);
    d->nav[2] = d->hide_back ? 0 : 1;
}

// Runs the action of a code that ended the event loop; its Cancel ends the run.
std::optional<int> run_action(UI_STEPS_data_p d, int code) {
    for (const auto& a : d->actions) {
        if (a.code != code) continue;
        if (a.condition && a.condition(d) == 0) return std::nullopt;
        // An entry without an action ends the run with its code: the
        // command acts on it after the run.
        if (a.action == nullptr) return code;
        int response = a.action(d);
        // Cancel ends the run, and so does an answer of the command's own
        // (from 5 up, where the classic options begin): the run answers it.
        if (response == UI_STEPS_CANCEL || response >= 5) return response;
        return std::nullopt;
    }
    return std::nullopt;
}

// Ends a run: rollback on Cancel, highlights off, the free callback once,
// the gesture context and the record released. What an accepted Apply made
// stays on every exit.
void end_run(UI_STEPS_data_p d, int response, bool finished) {
    // Cancel, or a host exception, rolls the model back to the rollback mark:
    // the dialog's opening, or the end of the last accepted Apply (see
    // apply_cb), so only what was not applied goes; otherwise only the
    // rollback mark goes. The engine's own rollback is the host's, not a call
    // the application made: it goes through the undo service directly.
    if (d->rollback_mark && (response == UI_STEPS_CANCEL || !finished)) {
        end_part(d->title, "the rollback", [&] { hx::undo::undo_to(d->rollback_mark); });
        end_part(d->title, "the rollback", [&] { hx::undo::delete_to(d->rollback_mark); });
    } else if (d->rollback_mark) {
        end_part(d->title, "the rollback mark's release", [&] { hx::undo::delete_one(d->rollback_mark); });
    }
    std::vector<tag_t> lit(d->lit.begin(), d->lit.end());
    std::sort(lit.begin(), lit.end());
    for (tag_t t : lit) end_part(d->title, "the highlight's release", [&] { darken(d, t); });
    hx::gesture::forget(&d->selection);
    d->dialog = nullptr;
    d->running = false;
    auto& running = engine().running;
    running.erase(std::remove(running.begin(), running.end(), d), running.end());
    void* appl = d->appl_data;
    auto free_cb = d->initialised ? d->fn.free_data_cb : nullptr;
    const std::string title = d->title;
    engine().live.erase(d);
    delete d;
    if (free_cb) end_part(title, "the free callback", [&] { free_cb(appl); });
}

// Ends a run on every exit, a host exception included.
struct RunEnd {
    UI_STEPS_data_p d;
    int response = UI_STEPS_CANCEL;
    bool finished = false;
    ~RunEnd() { end_run(d, response, finished); }
};

}  // namespace

int UI_STEPS_init_ui_data(int mode, const char* title, int item_count, const char* const* filter_names,
                          int filter_count, const UI_STEPS_functions_s* functions, const char* busy_message,
                          char confirm_upon_apply, void* appl_data, UI_STEPS_data_p* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, title, item_count, filter_count, functions, busy_message, appl_data, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return UI_STEPS_ERR_BAD_INPUT;
    *data = nullptr;
    if ((mode != UI_STEPS_CREATE && mode != UI_STEPS_EDIT) || item_count < UI_STEPS_ENGINE_ITEMS || filter_count < 0 ||
        (filter_count > 0 && filter_names == nullptr))
        return UI_STEPS_ERR_BAD_INPUT;
    auto d = std::make_unique<UI_STEPS_data_s>();
    d->mode = mode;
    d->title = text(title);
    d->item_count = item_count;
    for (int i = 0; i < filter_count; ++i) d->filter_labels.push_back(text(filter_names[i]));
    if (functions) d->fn = *functions;
    d->busy_message = text(busy_message);
    d->confirm_upon_apply = confirm_upon_apply != 0;
    d->appl_data = appl_data;
    *data = d.release();
    engine().live.insert(*data);
    return 0;
}

int UI_STEPS_setup_steps(UI_STEPS_data_p data, int first_step, const UI_STEPS_sel_step_s* steps, int step_count,
                         const char* group_label, const char* bitmap, ...) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, first_step, steps, step_count, group_label, bitmap);
    if (call.programmed()) return call.result<int>();
    if (!live(data) || data->running) return UI_STEPS_ERR_BAD_DATA;
    // A first step of -1 makes no step active: the selections cannot be changed.
    if (step_count <= 0 || steps == nullptr || first_step < -1 || first_step >= step_count) return UI_STEPS_ERR_BAD_INPUT;
    std::vector<UI_STEPS_data_s::Step> made;
    va_list args;
    va_start(args, bitmap);
    bool bad = false;
    for (int i = 0; i < step_count; ++i) {
        UI_STEPS_data_s::Step s;
        s.name = text(steps[i].name);
        s.cue = text(steps[i].cue);
        s.filter_name = text(steps[i].filter_name);
        s.options = steps[i].options;
        const auto* filters = va_arg(args, const UI_STEPS_sel_filter_s*);
        int count = va_arg(args, int);
        if (count < 0 || (count > 0 && filters == nullptr)) bad = true;
        for (int f = 0; !bad && f < count; ++f) {
            s.filter_names.push_back(text(filters[f].name));
            s.filter_masks.push_back(filters[f].entity_mask);
            s.filter_setters.push_back(filters[f].set_filter);
            if (s.filter_names.back() == s.filter_name) s.filter = f;
        }
        made.push_back(std::move(s));
    }
    va_end(args);
    if (bad) return UI_STEPS_ERR_BAD_INPUT;
    // Selections made before the steps were set keep their step when it still exists.
    for (std::size_t i = 0; i < made.size() && i < data->steps.size(); ++i) made[i].selected = data->steps[i].selected;
    data->steps = std::move(made);
    data->steps_set = true;
    data->step = first_step;
    data->no_active_step = first_step < 0;
    data->group_label = text(group_label);
    data->bitmap = text(bitmap);
    return 0;
}

int UI_STEPS_setup_appl_actions(UI_STEPS_data_p data, const UI_STEPS_appl_action_s* actions, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, actions, count);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (count < 0 || (count > 0 && actions == nullptr)) return UI_STEPS_ERR_BAD_INPUT;
    data->actions.assign(actions, actions + count);
    return 0;
}

int UI_STEPS_opt_set_item_offset(UI_STEPS_data_p data, int first_engine_item) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, first_engine_item);
    if (call.programmed()) return call.result<int>();
    if (!live(data) || data->running) return UI_STEPS_ERR_BAD_DATA;
    if (first_engine_item < 0 || first_engine_item + UI_STEPS_ENGINE_ITEMS > data->item_count) return UI_STEPS_ERR_BAD_INPUT;
    data->item_offset = first_engine_item;
    return 0;
}

namespace {
template <class Options>
int set_methods(UI_STEPS_data_p data, int step, int method_count, const int* methods, const Options* options) {
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (!data->valid_step(step)) return UI_STEPS_ERR_BAD_STEP;
    if (method_count < 0 || (method_count > 0 && methods == nullptr)) return UI_STEPS_ERR_BAD_INPUT;
    auto& s = data->steps[static_cast<std::size_t>(step)];
    constexpr bool point = std::is_same_v<Options, UI_POINT_options_s>;
    if constexpr (point) {
        s.point_methods.assign(methods, methods + method_count);
        s.point_options = options ? *options : UI_POINT_options_s{};
    } else {
        s.dir_methods.assign(methods, methods + method_count);
        s.dir_options = options ? *options : UI_DIRR_options_s{};
    }
    return 0;
}
}  // namespace

int UI_STEPS_opt_set_point_options(UI_STEPS_data_p data, int step, int method_count, const int* methods,
                                   const UI_POINT_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, method_count, methods, static_cast<const void*>(options));
    if (call.programmed()) return call.result<int>();
    return set_methods(data, step, method_count, methods, options);
}

int UI_STEPS_opt_set_dirr_options(UI_STEPS_data_p data, int step, int method_count, const int* methods,
                                  const UI_DIRR_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, method_count, methods, static_cast<const void*>(options));
    if (call.programmed()) return call.result<int>();
    return set_methods(data, step, method_count, methods, options);
}

int UI_STEPS_set_selected_array(UI_STEPS_data_p data, int step, const tag_t* objects, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, objects, count);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (!data->valid_step(step)) return UI_STEPS_ERR_BAD_STEP;
    if (count < 0 || (count > 0 && objects == nullptr)) return UI_STEPS_ERR_BAD_INPUT;
    hx::TagList wanted;
    for (int i = 0; i < count; ++i)
        if (objects[i] != NULL_TAG) wanted.add_once(objects[i]);
    auto& s = data->steps[static_cast<std::size_t>(step)];
    if (s.one_object() && wanted.size() > 1) return UI_STEPS_ERR_ONE_OBJECT;
    if (!data->running) {
        s.selected = wanted;
        return 0;
    }
    std::vector<tag_t> added, removed;
    for (tag_t t : wanted)
        if (!s.selected.holds(t)) added.push_back(t);
    for (tag_t t : s.selected)
        if (!wanted.holds(t)) removed.push_back(t);
    change_selection(data, step, added, removed);
    return 0;
}

int UI_STEPS_set_collector_data(UI_STEPS_data_p data, int step, UI_SC_data_s* settings) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, settings);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (!data->valid_step(step)) return UI_STEPS_ERR_BAD_STEP;
    data->steps[static_cast<std::size_t>(step)].collector_settings = settings;
    return 0;
}

int UI_STEPS_set_section_data(UI_STEPS_data_p data, int step, UI_SC_data_s* settings, UI_SC_section_data_s* section) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, settings, section);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (!data->valid_step(step)) return UI_STEPS_ERR_BAD_STEP;
    auto& s = data->steps[static_cast<std::size_t>(step)];
    s.section_settings = settings;
    s.section = section;
    return 0;
}

int UI_STEPS_set_step_data_from_collector(UI_STEPS_data_p data, int step, tag_t collector) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, collector);
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t> members;
    if (const int status = hx::collectors::members(collector, &members); status != 0) return status;
    return UI_STEPS_set_selected_array(data, step, members.data(), static_cast<int>(members.size()));
}

int UI_STEPS_set_rollback_if_cancel(UI_STEPS_data_p data, logical rollback) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, rollback);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->rollback_if_cancel = rollback != 0;
    // During a run (a create Apply may ask for it): switched off, Cancel takes
    // nothing back from now on; switched on, it takes back what follows, from
    // now or, inside an Apply, from the end of that Apply (apply_cb).
    if (!data->running || data->applying) return 0;
    if (!data->rollback_if_cancel) {
        drop_rollback_mark(data);
    } else if (!data->rollback_mark) {
        data->rollback_mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, data->title.c_str());
    }
    return 0;
}

int UI_STEPS_set_allow_undo(UI_STEPS_data_p data, logical allow) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, allow);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->allow_undo = allow != 0;
    return 0;
}

int UI_STEPS_hide_back_button(UI_STEPS_data_p data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->hide_back = true;
    if (data->dialog) mtChangeNavButtonSensitivity(data->dialog, 2, false);
    return 0;
}

int UI_STEPS_set_dialog_id(UI_STEPS_data_p data, int dialog_number) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, dialog_number);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->dialog_number = dialog_number;
    return 0;
}

int UI_STEPS_run_application(UI_STEPS_data_p data) {
    std::optional<hx::HostCall> raised;
    try {
        raised.emplace(HX_CALL_SITE(__func__), data);
    } catch (const Norvik::Error::Exception&) {
        // The run raised before it began: the record is torn down now, as
        // the command boundary would, while the caller's data is still
        // alive; by the boundary the caller's frame is gone.
        if (live(data) && !data->running) tear_down_unrun(data);
        throw;
    }
    const hx::HostCall& call = *raised;
    if (call.programmed()) {
        // A programmed answer ends the run without showing it: its data is
        // released all the same, as after every run.
        const int answer = call.result<int>();
        if (live(data) && !data->running) end_run(data, answer, true);
        return answer;
    }
    if (!live(data) || data->running) return UI_STEPS_ERR_BAD_DATA;
    UI_STEPS_data_p d = data;
    RunEnd end{d};
    if (!d->steps_set) return end.response = UI_STEPS_ERR_BAD_DATA;
    d->running = true;
    engine().running.push_back(d);
    d->initialised = true;
    if (d->fn.init_data_cb) d->fn.init_data_cb(d->appl_data);
    if (d->rollback_if_cancel) d->rollback_mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, d->title.c_str());
    for (auto& s : d->steps)
        for (tag_t t : s.selected) light(d, t);
    build_items(d);
    if (d->fn.create_dialog_cb) d->fn.create_dialog_cb(d);
    SEL_set_defaults(&d->selection, 0, 0, steps_selection_filter, nullptr, d);
    GIT_init_context(&d->selection, d);
    GIT_register_gesture_cb(&d->selection, steps_gesture_cb);
    GIT_register_snap_candidate_cb(&d->selection, steps_snap_candidate);

    MT_attributes_s attributes;
    MT_init_attributes(&attributes, d->dialog_number);
    // The user's Undo is refused while an engine that does not allow it runs.
    std::optional<hx::undo::UndoDisallowed> no_undo;
    if (!d->allow_undo) no_undo.emplace();
    for (;;) {
        d->dialog = nullptr;
        int result = mtDialogExtended(d->cue.c_str(), d->title.c_str(), d->item_count, d->items.data(), &attributes);
        d->dialog = nullptr;
        if (result == UI_STEPS_OK || result == UI_STEPS_CANCEL || result == UI_STEPS_BACK) {
            end.response = result;
            break;
        }
        if (auto response = run_action(d, result)) {
            end.response = *response;
            break;
        }
    }
    end.finished = true;
    return end.response;
}

int UI_STEPS_ask_mode(UI_STEPS_data_p data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    return live(data) ? data->mode : -1;
}

int UI_STEPS_ask_step(UI_STEPS_data_p data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    return live(data) ? data->step : -1;
}

void* UI_STEPS_ask_appl_data(UI_STEPS_data_p data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    return live(data) ? data->appl_data : nullptr;
}

int UI_STEPS_ask_selected_array(UI_STEPS_data_p data, int step, tag_t** objects, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, objects, count);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (objects == nullptr || count == nullptr) return UI_STEPS_ERR_BAD_INPUT;
    *objects = nullptr;
    *count = 0;
    if (!data->valid_step(step)) return UI_STEPS_ERR_BAD_STEP;
    const auto& sel = data->steps[static_cast<std::size_t>(step)].selected;
    *count = hx::copy_to_block(sel.list(), objects);  // no memory: an empty list
    return 0;
}

int UI_STEPS_ask_selection_list(UI_STEPS_data_p data, int step, SEL_list_p* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, list);
    if (list) *list = nullptr;
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (list == nullptr) return UI_STEPS_ERR_BAD_INPUT;
    if (!data->valid_step(step)) return UI_STEPS_ERR_BAD_STEP;
    const auto& sel = data->steps[static_cast<std::size_t>(step)].selected;
    if (!sel.empty()) *list = hx::selection::make_list(sel);
    return 0;
}

DLG_cb_data_s* UI_STEPS_ask_dialog_data(UI_STEPS_data_p data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    return live(data) ? data->dialog : nullptr;
}

int UI_STEPS_ask_items(UI_STEPS_data_p data, MT_item_s** items, int* count) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, items, count);
    if (call.programmed()) return call.result<int>();
    if (!live(data) || data->items.empty()) return UI_STEPS_ERR_BAD_DATA;
    if (items == nullptr || count == nullptr) return UI_STEPS_ERR_BAD_INPUT;
    *items = data->items.data();
    *count = data->item_count;
    return 0;
}

int UI_STEPS_set_step(UI_STEPS_data_p data, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (!data->running) {
        if (!data->valid_step(step)) return UI_STEPS_ERR_BAD_STEP;
        data->step = step;
        return 0;
    }
    return change_step(data, step);
}

int UI_STEPS_update_cue(UI_STEPS_data_p data, const char* cue) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, cue);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->cue = text(cue);
    mtPromptArea(data->cue.c_str());
    return 0;
}

int UI_STEPS_control_menu(UI_STEPS_data_p data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    ask_states(data);
    return 0;
}

int UI_STEPS_draw_object(tag_t object, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, mode);
    if (call.programmed()) return call.result<int>();
    if (mode == 0) return DSS_HILT_highlight_object(object);
    if (mode == 1) return DSS_HILT_unhighlight_object(object);
    return UI_STEPS_ERR_BAD_INPUT;
}

namespace hx::steps {
StepsView current() {
    StepsView v;
    if (engine().running.empty()) return v;
    UI_STEPS_data_p d = engine().running.back();
    v.running = true;
    v.title = d->title;
    v.step = d->step;
    v.cue = d->cue;
    v.ok_bypass = d->ok_bypass;
    v.apply_bypass = d->apply_bypass;
    for (const auto& s : d->steps) {
        v.selected.push_back(s.selected);
        v.constructor_filtered.push_back(s.point_options.filter != nullptr || s.dir_options.filter != nullptr);
    }
    return v;
}

bool ask_ready() {
    if (engine().running.empty()) return false;
    UI_STEPS_data_p d = engine().running.back();
    if (d->fn.ok_sensitivity_cb == nullptr) return false;
    int step = -1, item = -1, value = 0;
    const char* message = nullptr;
    return d->fn.ok_sensitivity_cb(d, &step, &item, &message, &value) != 0;
}
}  // namespace hx::steps

// Lists of a step, asked and changed from the command's callbacks.

tag_t UI_STEPS_ask_selected_object(UI_STEPS_data_p data, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step);
    if (call.programmed()) return call.result<tag_t>();
    if (!live(data) || !data->valid_step(step)) return NULL_TAG;
    const auto& sel = data->steps[static_cast<std::size_t>(step)].selected;
    return sel.empty() ? NULL_TAG : sel.front();
}

logical UI_STEPS_check_selected_list(UI_STEPS_data_p data, int step, tag_t object, UI_STEPS_compare_fn_t compare) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, object);
    if (call.programmed()) return call.result<logical>();
    if (!live(data) || !data->valid_step(step) || compare == nullptr) return false;
    // A copy: the comparison may change the step's objects.
    const std::vector<tag_t> listed = data->steps[static_cast<std::size_t>(step)].selected;
    for (tag_t t : listed)
        if (compare(object, t)) return true;
    return false;
}

namespace {
// Adds or removes one object of a step, as a pick or a release would.
int change_one(UI_STEPS_data_p data, int step, tag_t object, bool add) {
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (!data->valid_step(step)) return UI_STEPS_ERR_BAD_STEP;
    if (object == NULL_TAG) return UI_STEPS_ERR_BAD_INPUT;
    auto& s = data->steps[static_cast<std::size_t>(step)];
    const bool held = s.selected.holds(object);
    if (held == add) return 0;
    std::vector<tag_t> added, removed;
    if (add) {
        added.push_back(object);
        if (s.one_object()) removed = s.selected;
    } else {
        removed.push_back(object);
    }
    if (!data->running) {
        s.selected.remove_all(removed);
        for (tag_t t : added) s.selected.add_once(t);
        return 0;
    }
    change_selection(data, step, added, removed);
    return 0;
}
}  // namespace

int UI_STEPS_add_object_to_sel_list(UI_STEPS_data_p data, int step, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, object);
    if (call.programmed()) return call.result<int>();
    return change_one(data, step, object, true);
}

int UI_STEPS_remove_object_from_sel_list(UI_STEPS_data_p data, int step, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, object);
    if (call.programmed()) return call.result<int>();
    return change_one(data, step, object, false);
}

int UI_STEPS_ask_number_of_filter(UI_STEPS_data_p data, int step, int* index) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, index);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (index == nullptr) return UI_STEPS_ERR_BAD_INPUT;
    if (!data->valid_step(step)) return UI_STEPS_ERR_BAD_STEP;
    const auto& s = data->steps[static_cast<std::size_t>(step)];
    *index = s.filter;
    if (s.filter_names.empty()) return 0;
    const std::string& name = s.filter_names[static_cast<std::size_t>(s.filter)];
    for (std::size_t i = 0; i < data->filter_labels.size(); ++i)
        if (data->filter_labels[i] == name) {
            *index = static_cast<int>(i);
            break;
        }
    return 0;
}

// Options of a run.

int UI_STEPS_set_ok_bypass(UI_STEPS_data_p data, logical bypass) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, bypass);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->ok_bypass = bypass != 0;
    data->default_ok = data->ok_bypass;
    if (data->dialog && data->default_ok) MT_set_default_action(data->dialog, MT_OK_RESPONSE, 1);
    return 0;
}

int UI_STEPS_set_apply_bypass(UI_STEPS_data_p data, logical bypass) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, bypass);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->apply_bypass = bypass != 0;
    return 0;
}

int UI_STEPS_register_ok_callback(UI_STEPS_data_p data, UI_STEPS_ok_fn_t ok) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, reinterpret_cast<const void*>(ok));
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->ok_fn = ok;
    return 0;
}

int UI_STEPS_register_step_control_cb(UI_STEPS_data_p data, UI_STEPS_step_control_fn_t control) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, reinterpret_cast<const void*>(control));
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->step_control_fn = control;
    return 0;
}

int UI_STEPS_set_default_action_with_ok_bypass(UI_STEPS_data_p data, logical ok) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, ok);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->default_ok = ok != 0;
    if (data->dialog == nullptr) return 0;
    if (data->default_ok) return MT_set_default_action(data->dialog, MT_OK_RESPONSE, 1);
    return hx::dialog::clear_default_action(data->dialog);
}

int UI_STEPS_opt_set_num_columns(UI_STEPS_data_p data, int columns) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, columns);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (columns < 1) return UI_STEPS_ERR_BAD_INPUT;
    data->columns = columns;
    return 0;
}

int UI_STEPS_clear_selected_array(UI_STEPS_data_p data, int step) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (!data->valid_step(step)) return UI_STEPS_ERR_BAD_STEP;
    auto& sel = data->steps[static_cast<std::size_t>(step)].selected;
    for (tag_t t : sel) darken(data, t);
    sel.clear();
    mirror(data, step);
    return 0;
}

int UI_STEPS_draw_selected_objects(UI_STEPS_data_p data, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, mode);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (mode != 0 && mode != 1) return UI_STEPS_ERR_BAD_INPUT;
    if (!data->valid_step(data->step)) return UI_STEPS_ERR_BAD_STEP;
    for (tag_t t : data->steps[static_cast<std::size_t>(data->step)].selected) mode == 0 ? light(data, t) : darken(data, t);
    return 0;
}

int UI_STEPS_set_allow_selection_toolbar(UI_STEPS_data_p data, logical allow) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, allow);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->selection_toolbar = allow != 0;
    return 0;
}

int UI_STEPS_set_show_filter_menu(UI_STEPS_data_p data, logical show) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, show);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->filter_menu_shown = show != 0;
    return 0;
}

QJUI_selection_s* UI_STEPS_ask_selected_rec(UI_STEPS_data_p data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return nullptr;
    if (!live(data) || !data->running) return nullptr;
    return &data->selection;
}

int UI_STEPS_set_dialog_resize_policy(UI_STEPS_data_p data, logical resizable) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, resizable);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->resizable = resizable != 0;
    return 0;
}

int UI_STEPS_set_item_focus(UI_STEPS_data_p data, int item) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, item);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (item < 0 || item >= data->item_count || data->is_engine_item(item)) return UI_STEPS_ERR_BAD_INPUT;
    data->focus_item = item;
    if (data->dialog) mtSetFocusToItem(data->dialog, item);
    return 0;
}

int UI_STEPS_suppress_steps(UI_STEPS_data_p data, logical suppress) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, suppress);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->steps_suppressed = suppress != 0;
    ask_states(data);
    return 0;
}

int UI_STEPS_set_step_cue(UI_STEPS_data_p data, int step, const char* cue) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, step, cue);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (!data->valid_step(step)) return UI_STEPS_ERR_BAD_STEP;
    data->steps[static_cast<std::size_t>(step)].cue = text(cue);
    if (data->running && step == data->step) show_cue(data);
    return 0;
}

int UI_STEPS_set_confirm_vis(UI_STEPS_data_p data, logical visible) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, visible);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    data->confirm_visible = visible != 0;
    return 0;
}

int UI_STEPS_set_pointer_ref(UI_STEPS_data_p data, tag_t* reference, tag_t value) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, reference, value);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (reference == nullptr) return UI_STEPS_ERR_BAD_INPUT;
    if (data->applying) data->pointer_log.emplace_back(reference, *reference);
    *reference = value;
    return 0;
}

int UI_STEPS_edit_exp(UI_STEPS_data_p data, tag_t exp, const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, exp, text);
    if (call.programmed()) return call.result<int>();
    if (!live(data)) return UI_STEPS_ERR_BAD_DATA;
    if (text == nullptr) return UI_STEPS_ERR_BAD_INPUT;
    char* before = EXP_ask_exp_str_of_exp(exp);
    if (before == nullptr) return EXP_ERR_NO_EXP;
    std::string formula = before;
    SM_free(before);
    const int status = EXP_edit_exp(exp, text);
    if (status == 0 && data->applying) data->exp_log.emplace_back(exp, std::move(formula));
    return status;
}

int UI_STEPS_opt_add_back(UI_STEPS_data_p data) { return hx::recorded<int>(HX_CALL_SITE(__func__), data); }
int UI_STEPS_set_selection_scope(UI_STEPS_data_p data, int scope) { return hx::recorded<int>(HX_CALL_SITE(__func__), data, scope); }

int UI_STEPS_opt_init_scroll_win_items(UI_STEPS_data_p data, int step, int first_item, int last_item) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), static_cast<const void*>(data), step, first_item, last_item);
}
