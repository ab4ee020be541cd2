// Gesture contexts and the delivery of the scripted user's gestures.
#include "hxdialog/git.h"
#include "hxdialog/git_device.h"
#include "hxdialog/git_popup_at.h"
#include "hxdialog/git_rectangle.h"
#include "hxdialog/git_snap.h"
#include "hxdialog/git_tcb.h"
#include "hxdialog/sel_cand_list.h"
#include "hxdialog/git_selection_cue.h"
#include "hxdialog/sel_pick_gesture.h"

#include <algorithm>
#include <map>
#include <memory>

#include "hxcore/sm.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_view.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/real_text.h"

namespace {

// Keeps one gesture context per selection and plays the scripted user's picks, drags, double
// clicks, rectangles, popups and cursor moves into the newest one. GIT_init_context must come
// first, since the calls that hang callbacks and flags on a context fail without it. `perform`
// sends an action to its perform_ function, which resolves position and object into the context's
// pick, asks the filters and calls the command back. During that call the command reads the
// gesture through the ask functions. A callback may end the dialog that owns the context, so
// contexts are looked up again by selection afterwards.
struct Context {
    void* client_data = nullptr;
    std::size_t depth = 0;  // dialogs open when it was set up
    // Taken from a counter that only grows, so the highest order marks the context set up last,
    // the one that gets the next gesture.
    long long order = 0;
    int mask = 0;
    GIT_gesture_cb_t gesture_cb = nullptr;
    GIT_drag_filter_cb_t drag_filter = nullptr;
    void* drag_filter_data = nullptr;
    GIT_snap_candidate_cb_t snap_candidate = nullptr;
    GIT_snap_filter_mask_cb_t snap_filter_mask = nullptr;
    GIT_snap_filter_cb_t snap_filter = nullptr;
    GIT_snap_rectify_cb_t snap_rectify = nullptr;
    GIT_dbclick_filter_cb_t dbclick_filter = nullptr;
    void* dbclick_filter_data = nullptr;
    // At most one of popup_cb and popup_list_cb is set, because registering either form clears the
    // other. Both forms share popup_choice and popup_data.
    GIT_popup_cb_t popup_cb = nullptr;
    GIT_popup_list_cb_t popup_list_cb = nullptr;
    GIT_popup_choice_cb_t popup_choice = nullptr;
    void* popup_data = nullptr;
    GIT_rub_cb_t rub_cb = nullptr;
    void* rub_data = nullptr;
    SEL_cand_list_cb_t cand_list_cb = nullptr;
    void* cand_list_data = nullptr;
    GIT_selection_cue_cb_t cue_cb = nullptr;
    void* cue_data = nullptr;
    // The candidate the pick being delivered took from the candidate list.
    bool has_chosen = false;
    // Meaningful only while has_chosen is set; chosen_candidate also requires a gesture in
    // progress before it gives this record out.
    SEL_selected_object_s chosen{};
    // When false, a rubber band still calls rub_cb but selects nothing and delivers no gesture.
    logical rub_rectangle = true;
    void* appl_data = nullptr;
    int snap_toggles = 0;  // which snap kinds the snap toolbar has on
    bool snap_toolbar = false;
    GIT_snap_dialog_cb_t snap_dialog = nullptr;
    void* snap_dialog_data = nullptr;
    // The tool control bar's motion callback.
    GIT_TCB_motion_cb_t motion_cb = nullptr;
    void* motion_data = nullptr;
    bool tool_bar_on = false;
    // The gesture being delivered.
    int gesture = -1;
    // Keeps its last value after the delivery ends, so readers must check that `gesture` is not -1
    // before they trust it.
    GIT_pick_s pick{};
    std::vector<tag_t> objects;
    // The pick the command handed the context (GIT_set_picked_object),
    // answered while no gesture is delivered.
    bool holds_pick = false;
    // Stands in for `pick` only while `gesture` is -1. The next delivered gesture drops it by
    // clearing holds_pick.
    GIT_pick_s held_pick{};
    bool has_snap = false;
    GIT_snap_data_s snap{};
    // The drag under way.
    tag_t drag_object = NULL_TAG;
    // Equal to drag_object when the dragged object is a handle, otherwise NULL_TAG. Both are
    // cleared together when the drag ends.
    tag_t drag_handle = NULL_TAG;
    int drag_modifier = 0;
    // Double clicks.
    tag_t dbclick_candidate = NULL_TAG;
    // Set only for the time a double click is being delivered, while dbclick_candidate is whatever
    // the command last stored.
    tag_t dbclick_tag = NULL_TAG;
    // Raised by the command through GIT_request_canceled_dbclick during a click; perform_pick then
    // delivers that click a second time as the deferred gesture.
    bool hold_click = false;
};

// Contexts are keyed by the selection's address. A std::map keeps its elements in place, so a
// Context pointer survives other contexts being added or removed and goes stale only when its own
// entry is erased or the whole state is reset.
struct GestureState {
    std::map<const QJUI_selection_s*, Context> contexts;
    // Restarts at 0 only when the whole state is reset, so two live contexts cannot share an
    // order.
    long long next_order = 0;
    std::vector<hx::gesture::ShownEntry> last_popup;
    // Selection-toolbar items the user cannot use, by selection context
    // (whether or not it takes gestures).
    std::map<const QJUI_selection_s*, int> disabled_toolbar_items;
};

// A function-local static is built on first use, so the state is ready whatever the order in which
// static objects in other files are initialized.
GestureState& gesture_state() {
    static GestureState s;
    return s;
}

// Replacing the whole state drops every context, the remembered popup and the disabled toolbar
// items, and restarts the order counter.
const hx::StateRegistrar reset_gestures{"gestures", [] { gesture_state() = GestureState{}; }};

// Null for a selection without a context, a null selection included. The pointer must not be
// carried across a callback that may close dialogs without another lookup.
Context* find(const QJUI_selection_s* selection) {
    auto it = gesture_state().contexts.find(selection);
    return it == gesture_state().contexts.end() ? nullptr : &it->second;
}

// The context the next gesture goes to: the newest one set up.
QJUI_selection_s* active() {
    const QJUI_selection_s* best = nullptr;
    // Starts below the first order handed out, 0, so a single context is found. With no contexts
    // at all the answer stays null.
    long long order = -1;
    for (const auto& [sel, c] : gesture_state().contexts)
        if (c.order > order) best = sel, order = c.order;
    // The keys are const so that the ask functions can look up a const selection.
    // GIT_init_context, which adds them, takes a non-const one, so casting the const away is
    // legitimate.
    return const_cast<QJUI_selection_s*>(best);
}

// Shared body of the setters: applies `change` to the selection's context and answers 0, or
// answers 1 without calling it when there is no context.
template <typename F>
int with_context(QJUI_selection_s* selection, F&& change) {
    Context* c = find(selection);
    if (c == nullptr) return 1;
    change(*c);
    return 0;
}

// Screen position of a gesture point over the work view.
bool to_screen(const hx::GesturePoint& p, double screen[2], double model[3]) {
    // Either kind of point ends up with both forms: a model point is projected into the work view,
    // a screen point is taken as it is and its model position worked out. False means the
    // conversion failed, and the callers that check it refuse the action.
    tag_t view = DSS_VIEW_ask_work_view();
    if (p.model) {
        const double m[3] = {p.x, p.y, p.z};
        UIPOS_position_s pos{};
        // On failure neither output has been written, which lets HeldPickScope ignore the answer
        // and keep its zeroed screen position.
        if (UIPOS_from_model(view, m, &pos) != 0) return false;
        screen[0] = pos.x, screen[1] = pos.y;
        std::copy(m, m + 3, model);
        return true;
    }
    screen[0] = p.x, screen[1] = p.y;
    UIPOS_position_s pos{p.x, p.y, view};
    return UIPOS_in_view(&pos, view, model) == 0;
}

// Squared, because screen_distance2 is compared with it directly: 5 units of reach give 25, so an
// object at squared distance 16 is in reach and one at 36 is not.
constexpr double pick_reach2 = 5.0 * 5.0;

// A display object within a few screen units of the position, nearest first.
tag_t object_under(const double screen[2]) {
    tag_t best = NULL_TAG;
    // Starting at the reach makes one comparison do both jobs: it rejects objects too far away and
    // keeps the nearest so far.
    double best_d = pick_reach2;
    for (tag_t t : hx::display::objects()) {
        double d = hx::display::screen_distance2(t, screen[0], screen[1]);
        // A negative distance is skipped. Because of `<=` the later object wins a tie: squared
        // distances 9, 4, 4 in display order give the third object.
        if (d >= 0 && d <= best_d) best = t, best_d = d;
    }
    return best;
}

// Every display object within reach of the position, nearest first (the
// later one first among equals, as object_under takes it).
std::vector<tag_t> objects_under(const double screen[2]) {
    std::vector<std::pair<double, tag_t>> near;
    for (tag_t t : hx::display::objects()) {
        double d = hx::display::screen_distance2(t, screen[0], screen[1]);
        if (d >= 0 && d <= pick_reach2) near.emplace_back(d, t);
    }
    // Reversing first and then sorting stably puts the later of two equally distant objects in
    // front. For A and B both at 4, in that order, the reversal gives B, A and the sort leaves
    // them so; without it the first candidate would differ from object_under's answer.
    std::reverse(near.begin(), near.end());
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<tag_t> tags;
    for (const auto& n : near) tags.push_back(n.second);
    return tags;
}

// The candidates of a pick as records: the named object (with the rule the
// context holds it through), else every display object under the cursor.
std::vector<SEL_selected_object_s> candidates_of(QJUI_selection_s* sel, const Context& c, tag_t named) {
    std::vector<SEL_selected_object_s> records;
    // A named object is the only candidate and is not tested for reach. Without one, the screen
    // position already stored in c.pick decides, so set_pick has to run before this.
    for (tag_t t : named != NULL_TAG ? std::vector<tag_t>{named} : objects_under(c.pick.screen)) {
        SEL_selected_object_s r{};
        r.object = t;
        r.rule = const_cast<SC_rule_s*>(hx::selection::held_rule(sel, t));
        records.push_back(r);
    }
    return records;
}

// The object a pick takes: the named one or the nearest under the cursor;
// with a candidate-list callback, the candidate the user chooses (from 1;
// 0 the first) of the list the callback leaves, kept as the pick's record.
tag_t picked_under(QJUI_selection_s* sel, Context& c, tag_t named, const hx::PickAction& a) {
    // Cleared before anything else, so a pick that takes no candidate cannot show the record of an
    // earlier one.
    c.has_chosen = false;
    if (c.cand_list_cb == nullptr) {
        // Without a candidate-list callback only the nearest object is on offer, so asking for
        // candidate 0 or 1 is fine and 2 or more is refused.
        if (a.candidate > 1) hx::user().refuse(a, "the pick offers one candidate");
        return named != NULL_TAG ? named : object_under(c.pick.screen);
    }
    const std::vector<SEL_selected_object_s> offered = candidates_of(sel, c, named);
    if (offered.empty()) return NULL_TAG;
    int count = static_cast<int>(offered.size());
    // The list goes out in a host-allocated block because the callback receives the addresses of
    // both pointer and count: it may shorten the list or put another block in its place. Whatever
    // block it leaves is freed here, so a replacement must come from the same allocator.
    auto* block = static_cast<SEL_selected_object_s*>(SM_alloc(sizeof(SEL_selected_object_s) * offered.size()));
    if (block == nullptr) return offered.front().object;  // no memory: the callback is not asked
    std::copy(offered.begin(), offered.end(), block);
    const SEL_cand_list_cb_t callback = c.cand_list_cb;
    callback(sel, a.deselect, &count, &block, c.cand_list_data);
    std::vector<SEL_selected_object_s> left;
    // Copies only what the callback left. A null block or a count of zero or less gives an empty
    // list, and the pick then takes no object.
    for (int i = 0; block != nullptr && i < count; ++i) left.push_back(block[i]);
    SM_free(block);
    // The callback may have closed the dialog, in which case `c` no longer refers to a live
    // context and must not be touched.
    Context* after = find(sel);
    if (after == nullptr || left.empty()) return NULL_TAG;
    // The user counts candidates from 1, and 0 means none was named, which takes the first.
    // Candidate 2 of three reads left[1]; candidate 4 of three is refused.
    const std::size_t n = a.candidate > 0 ? static_cast<std::size_t>(a.candidate) : 1;
    if (n > left.size()) hx::user().refuse(a, "the pick offers " + std::to_string(left.size()) + " candidates");
    after->has_chosen = true;
    after->chosen = left[n - 1];
    // The journal event is written only when the script named a candidate explicitly; a default
    // choice leaves no such entry.
    if (a.candidate > 0)
        hx::journal().add_event("pick.candidate", std::vector<std::string>{std::to_string(n), hx::gesture::selection_cue(sel, left[n - 1]),
                                                                         std::to_string(left[n - 1].object)});
    return left[n - 1].object;
}

void set_pick(Context& c, int gesture, tag_t object, const hx::GesturePoint& at, const hx::Action& action) {
    // Built in a local and stored only once the position has resolved, so a refused position
    // leaves the context's previous pick as it was. When it is stored it replaces the old pick
    // completely.
    GIT_pick_s pick{};
    pick.gesture = gesture;
    pick.object = object;
    pick.view = DSS_VIEW_ask_work_view();
    if (!to_screen(at, pick.screen, pick.model)) hx::user().refuse(action, "the position is not in the work view");
    c.pick = pick;
}

// Calls the gesture callback with `gesture` current; returns its answer.
int deliver(QJUI_selection_s* sel, int gesture) {
    // The selection must still have its context on entry. The gesture code stays set for the whole
    // callback, which is what makes the ask functions answer, and goes back to -1 afterwards if
    // the context still exists.
    Context* c = find(sel);
    c->gesture = gesture;
    c->pick.gesture = gesture;
    c->holds_pick = false;  // a gesture replaces the pick the command handed over
    // Journaled before the callback runs, so anything the callback records comes after the gesture
    // that caused it.
    hx::journal().add_event("gesture", std::vector<std::string>{std::to_string(gesture), std::to_string(c->pick.object)});
    // Without a callback the answer is 0. perform_drag compares the answer with GIT_GESTURE_REFUSE
    // to stop a drag; the other gestures ignore it.
    int answer = c->gesture_cb ? c->gesture_cb(c->client_data, sel) : 0;
    // The callback may have ended the context's owner; look it up again.
    if ((c = find(sel)) != nullptr) c->gesture = -1;
    return answer;
}

// The context's enabled types, the post-filter and its filter procedure.
bool filter_accepts(QJUI_selection_s* sel, tag_t object) { return hx::selection::offered(sel, object); }

// Snap to the picked object at the pick's model point, when the candidate callback lets it.
void offer_snap(QJUI_selection_s* sel, Context& c, tag_t object) {
    GIT_snap_data_s snap{object, {c.pick.model[0], c.pick.model[1], c.pick.model[2]}, INFER_PT_SNAP_NONE};
    hx::infer::describe(&snap);
    // With no candidate callback the snap is accepted by default. With one, it may also alter the
    // snap, which is passed by address.
    c.has_snap = c.snap_candidate == nullptr || c.snap_candidate(sel, &snap);
    // From here each callback is asked only while the snap is still accepted. The mask callback
    // has no say in the result; the filter and then the rectify callback can each still turn the
    // snap down, and both may change its data.
    if (c.has_snap && c.snap_filter_mask != nullptr) c.snap_filter_mask(sel, c.appl_data);
    if (c.has_snap && c.snap_filter != nullptr) c.has_snap = c.snap_filter(sel, &snap);
    if (c.has_snap && c.snap_rectify != nullptr) c.has_snap = c.snap_rectify(sel, &snap, c.appl_data);
    // A rejected snap is blanked, so no point of a refused or earlier snap stays behind in the
    // context.
    c.snap = c.has_snap ? snap : GIT_snap_data_s{};
}

// The object the action names: its tag, or the display object its
// reference names when the gesture is made (none such refuses the action).
tag_t named_object(const hx::GestureAction& a, tag_t object) {
    // A negative owner means the action carries a plain tag, which may be NULL_TAG when only a
    // position was given.
    if (a.display.owner < 0) return object;
    // Counts matches from 1 in display order: with nth 2 the second object of that owner and kind
    // is returned. If only one exists the loop runs out and the refusal reports "1 of them".
    int seen = 0;
    for (tag_t t : hx::display::objects()) {
        int kind = -1;
        if (DISP_OBJ_ask_owner(t) != a.display.owner || DISP_OBJ_ask_type(t, &kind) != 0 || kind != a.display.kind) continue;
        if (++seen == a.display.nth) return t;
    }
    hx::user().refuse(a, "there is no display object " + std::to_string(a.display.nth) + " of owner " +
                             std::to_string(a.display.owner) + " and kind " + std::to_string(a.display.kind) + " (" +
                             std::to_string(seen) + " of them)");
}

QJUI_selection_s* taking_context(const hx::Action& action) {
    // Only the newest context is considered. If it has no gesture callback the action is refused,
    // even when an older context has one.
    QJUI_selection_s* sel = active();
    if (sel == nullptr || find(sel)->gesture_cb == nullptr)
        hx::user().refuse(action, "no gesture context takes gestures");
    return sel;
}

// A pick becomes one of four gestures: a snap position, a bare position, a select or a deselect.
// The filter can stop a select before the command hears of it.
void perform_pick(const hx::PickAction& a) {
    QJUI_selection_s* sel = taking_context(a);
    Context& c = *find(sel);
    const tag_t named = named_object(a, a.object);
    // The gesture is not known yet, so 0 is only a placeholder; `deliver` writes the real code
    // into the pick.
    set_pick(c, 0, named, a.at, a);
    tag_t object = picked_under(sel, c, named, a);
    if (find(sel) == nullptr) return;  // the candidate-list callback ended the context's owner
    c.pick.object = object;
    // Objects, snap and held click belong to the previous gesture and are cleared here, because
    // the early branches below do not set them all.
    c.objects.clear();
    c.has_snap = false;
    c.hold_click = false;
    // The snap is tried even when no object was found. If it is accepted it takes precedence over
    // both the position and the select gesture.
    if (a.snap) offer_snap(sel, c, object);
    int gesture;
    if (c.has_snap) {
        gesture = GIT_GESTURE_SNAP_POSITION;
    } else if (object == NULL_TAG) {
        gesture = GIT_GESTURE_POSITION;
    } else {
        // The filter judges the object for the gesture it would get.
        c.gesture = GIT_GESTURE_SELECT;
        // Taking an object back is not filtered, so something the filter would no longer accept
        // can still be deselected.
        const bool accepted = a.deselect || filter_accepts(sel, object);
        // The filter may run command code that closes the dialog, hence the new lookup. The code
        // is reset because judging an object is not yet delivering it.
        if (Context* after = find(sel)) after->gesture = -1;
        if (!accepted) {
            // A refused object ends the pick here: the command's gesture callback is not called,
            // and the journal entry is the only sign of it.
            hx::journal().add_event("select.refused", std::to_string(object));
            return;
        }
        c.objects = {object};
        gesture = a.deselect ? GIT_GESTURE_DESELECT : GIT_GESTURE_SELECT;
    }
    // A destructor clears the chosen candidate on every way out, and only after the deferred
    // replay below, so both deliveries of a held click see the same record.
    struct ForgetChosen {
        QJUI_selection_s* sel;
        ~ForgetChosen() {
            if (Context* c = find(sel)) c->has_chosen = false;
        }
    } forget_chosen{sel};
    deliver(sel, gesture);
    // A click the command held back for a double click that never came is replayed.
    if (Context* after = find(sel); after && after->hold_click) {
        // Lowered before the second delivery, and the replay is not repeated if the callback
        // raises it again, so a click is delivered at most twice.
        after->hold_click = false;
        deliver(sel, GIT_GESTURE_DEFERRED);
    }
}

// Plays a path as one begin gesture at its first point, a drag for each point between and an end
// gesture at the last. The object is settled at the press and kept for the whole path, whatever
// later positions pass over.
void perform_drag(const hx::DragAction& a) {
    if (a.path.size() < 2) hx::user().refuse(a, "a drag needs a press and a release position");
    QJUI_selection_s* sel = taking_context(a);
    Context* c = find(sel);
    const tag_t named = named_object(a, a.object);
    set_pick(*c, GIT_GESTURE_BEGIN_DRAG, named, a.path.front(), a);
    tag_t object = named != NULL_TAG ? named : object_under(c->pick.screen);
    if (object == NULL_TAG) hx::user().refuse(a, "there is no display object under " + a.path.front().describe());
    c->pick.object = object;
    int answer = 0;
    // Asked after the press position and object are in the pick but before any gesture, so a
    // refusal means the command never sees the drag begin.
    if (c->drag_filter && !c->drag_filter(&c->pick, c->drag_filter_data, &answer)) {
        hx::journal().add_event("drag.refused", std::to_string(object));
        return;
    }
    c->drag_object = object;
    c->drag_handle = DISP_OBJ_is_handle(object) ? object : NULL_TAG;
    c->drag_modifier = a.modifier;
    // Clears the drag on every exit, whether finished, stopped or refused midway. Without it the
    // drag ask functions would go on reporting the old object and modifier.
    struct EndDrag {
        QJUI_selection_s* sel;
        ~EndDrag() {
            if (Context* c = find(sel)) c->drag_object = c->drag_handle = NULL_TAG, c->drag_modifier = 0, c->has_snap = false;
        }
    } end{sel};
    // The command can call the drag off at the press; no motion or release follows then.
    if (deliver(sel, GIT_GESTURE_BEGIN_DRAG) == GIT_GESTURE_REFUSE) {
        hx::journal().add_event("drag.stopped", std::to_string(object));
        return;
    }
    // Starts at 1 because point 0 was the press. A path of three points gives begin, drag, end;
    // the minimum of two gives begin and end with no motion between.
    for (std::size_t i = 1; i < a.path.size(); ++i) {
        bool release = i + 1 == a.path.size();
        // Any earlier delivery may have closed the dialog, so the context is fetched anew on each
        // turn and the rest of the path is dropped when it is gone.
        if ((c = find(sel)) == nullptr) return;
        set_pick(*c, 0, object, a.path[i], a);
        // A snap belongs to its gesture: an earlier click's snap is not this position's.
        c->has_snap = false;
        if (a.snap) offer_snap(sel, *c, object);
        int gesture = release ? (c->has_snap ? GIT_GESTURE_SNAP_END_DRAG : GIT_GESTURE_END_DRAG)
                              : (c->has_snap ? GIT_GESTURE_SNAP_DRAG : GIT_GESTURE_DRAG);
        // A refusal stops the drag only at a motion. At the release it has no effect, since
        // nothing is left to stop.
        if (deliver(sel, gesture) == GIT_GESTURE_REFUSE && !release) {
            hx::journal().add_event("drag.stopped", std::to_string(object));
            return;
        }
    }
}

void perform_double_click(const hx::DoubleClickAction& a) {
    QJUI_selection_s* sel = taking_context(a);
    Context& c = *find(sel);
    // This is the one gesture here that is checked against the context's mask; the others are
    // delivered whatever the mask holds.
    if (!(c.mask & GIT_MASK_DOUBLE_CLICK)) hx::user().refuse(a, "the gesture mask does not let double clicks through");
    const tag_t named = named_object(a, a.object);
    set_pick(c, GIT_GESTURE_DOUBLE_CLICK, named, a.at, a);
    tag_t object = named != NULL_TAG ? named : object_under(c.pick.screen);
    if (object == NULL_TAG) hx::user().refuse(a, "there is nothing to double-click under " + a.at.describe());
    // Only the double-click filter is asked; the selection filter that judges picks is not. Its
    // refusal is journaled and the gesture is not delivered.
    if (c.dbclick_filter && !c.dbclick_filter(sel, object, c.dbclick_filter_data)) {
        hx::journal().add_event("dbclick.refused", std::to_string(object));
        return;
    }
    c.pick.object = object;
    c.objects = {object};
    c.dbclick_tag = object;
    c.hold_click = false;
    deliver(sel, GIT_GESTURE_DOUBLE_CLICK);
    // The candidate the command stored is spent with the double click, so both tags are cleared
    // and cannot leak into a later one.
    if (Context* after = find(sel)) after->dbclick_tag = NULL_TAG, after->dbclick_candidate = NULL_TAG;
}

void perform_rubber_band(const hx::RubberBandAction& a) {
    QJUI_selection_s* sel = taking_context(a);
    Context* c = find(sel);
    double m[3], from[2], to[2];
    // Only the screen corners matter here. `m` just receives the model points that to_screen also
    // produces, the second overwriting the first.
    if (!to_screen(a.from, from, m) || !to_screen(a.to, to, m)) hx::user().refuse(a, "the rectangle is not in the work view");
    // Orders the corners so that the direction of the drag does not matter: from (8, 2) to (3, 6)
    // gives {3, 2, 8, 6}, the minimum corner first.
    const double rect[4] = {std::min(from[0], to[0]), std::min(from[1], to[1]), std::max(from[0], to[0]),
                            std::max(from[1], to[1])};
    // Called before any object is collected and outside a gesture, so the callback may switch the
    // rectangle selection off with GIT_set_rub_rectangle and have that take effect for this very
    // band.
    if (c->rub_cb) c->rub_cb(sel, rect, c->rub_data);
    // The callback may have ended the context's owner; look it up again.
    if ((c = find(sel)) == nullptr || !c->rub_rectangle) return;
    // The context's filter judges each object for the rectangle gesture, as
    // a pick's filter judges the pick; a release takes what lies inside.
    std::vector<tag_t> inside;
    // Set ahead of the loop so that a filter asking for the current gesture sees the rectangle
    // select. Deselecting skips the filter, as it does for a pick.
    c->gesture = GIT_GESTURE_RECT_SELECT;
    for (tag_t t : hx::gesture::objects_inside({rect[0], rect[1], rect[2], rect[3]}))
        if (a.deselect || filter_accepts(sel, t)) inside.push_back(t);
    if ((c = find(sel)) == nullptr) return;
    c->gesture = -1;
    // The result replaces the object list of the last gesture. It may be empty, and the gesture is
    // delivered all the same.
    c->objects = inside;
    c->pick = GIT_pick_s{};
    // A rectangle has no single object or model point, so the pick is blank apart from the minimum
    // corner of the rectangle.
    c->pick.screen[0] = rect[0], c->pick.screen[1] = rect[1];
    deliver(sel, a.deselect ? GIT_GESTURE_RECT_DESELECT : GIT_GESTURE_RECT_SELECT);
}

// The entries of a menu-form popup, read as a popup list reads.
std::vector<hx::popup_list::EntryView> menu_entries(const GIT_popup_menu_s& menu) {
    std::vector<hx::popup_list::EntryView> out;
    // The command fills the menu itself, so the count is clamped to the array size before it is
    // used to index: -1 reads nothing, and a count over the limit reads only the entries that
    // exist.
    for (int i = 0; i < std::clamp(menu.count, 0, GIT_max_popup_entries); ++i) {
        const DYN_POP_item_s& item = menu.items[i];
        hx::popup_list::EntryView v;
        v.kind = item.kind;
        v.id = menu.ids[i];
        v.path = menu.labels[i] ? menu.labels[i] : "-";
        // A plain entry (GIT_popup_add_entry) carries a cleared item: available, unchecked.
        const bool plain = item.label == nullptr && item.callback == nullptr;
        // The low two bits of the value hold the state as one number, so it is masked out and
        // compared rather than tested as a single bit.
        v.checked = !plain && (item.value & 3) == DYN_POP_STATE_CHECKED;
        v.available = plain || ((item.value & DYN_POP_STATE_UNAVAILABLE) == 0 && item.sensitive != 0);
        // Points into `menu`, which must therefore outlive the returned views.
        v.item = &item;
        out.push_back(v);
    }
    return out;
}

void remember_shown(const std::vector<hx::popup_list::EntryView>& entries) {
    // Only the latest popup is remembered. It is what hx::gesture::last_popup returns, with the
    // separators left out.
    gesture_state().last_popup.clear();
    for (const auto& e : entries)
        if (e.kind != DYN_POP_SEPARATOR_ITEM) gesture_state().last_popup.push_back({e.path, hx::popup_list::state_text(e)});
}

// The entry the path names among the menu's entries; refuses a path that
// names none, a separator, a cascade or an unavailable entry.
const hx::popup_list::EntryView& chosen_entry(const hx::PopupAction& a, const std::vector<hx::popup_list::EntryView>& entries) {
    for (const auto& e : entries) {
        // The whole path must match exactly, and the first match decides: if it is a cascade or
        // unavailable the action is refused without looking for a later entry of the same path.
        if (e.kind == DYN_POP_SEPARATOR_ITEM || e.path != a.entry) continue;
        if (e.kind == DYN_POP_CASCADE_ITEM) hx::user().refuse(a, "popup entry \"" + a.entry + "\" is a cascade");
        if (!e.available) hx::user().refuse(a, "popup entry \"" + a.entry + "\" is unavailable");
        return e;
    }
    // Reached only when no ordinary entry matched. A path that is "-" or ends in "/-" gets its own
    // message instead of "no entry".
    if (a.entry == "-" || a.entry.ends_with("/-")) hx::user().refuse(a, "a popup separator cannot be chosen");
    hx::user().refuse(a, "the popup menu has no entry \"" + a.entry + "\"");
}

// Frees the popup list when the menu closes, however the choice ends.
struct ListGuard {
    // Null until the list-form callback supplies a list; the menu form leaves it so.
    DYN_POP_manager_list_s* list = nullptr;
    ~ListGuard() { hx::popup_list::free_list(list); }
};

void perform_popup(const hx::PopupAction& a) {
    // Does not go through taking_context, because a popup needs only a popup callback: a context
    // without a gesture callback can still show one.
    QJUI_selection_s* sel = active();
    Context* c = sel ? find(sel) : nullptr;
    if (c == nullptr || (c->popup_cb == nullptr && c->popup_list_cb == nullptr))
        hx::user().refuse(a, "no popup menu is registered");
    tag_t handle = named_object(a, a.handle);
    // This form gives a position instead of a handle, so the handle is whatever display object
    // lies within reach of it when the popup is opened.
    if (const auto* over = dynamic_cast<const hx::PopupAtAction*>(&a)) {
        double screen[2] = {}, model[3] = {};
        if (!to_screen(over->at, screen, model)) hx::user().refuse(a, "the position is not in the work view");
        handle = object_under(screen);
        if (handle == NULL_TAG) hx::user().refuse(a, "there is no handle under " + over->at.describe());
    }
    GIT_popup_menu_s menu{};
    // Declared ahead of `entries` and kept to the end of the function, because the entries hold
    // pointers to the list's items and the chosen item's callback is read from there.
    ListGuard list;
    std::vector<hx::popup_list::EntryView> entries;
    // The list form reports "no menu" by leaving the list null, the menu form by answering false.
    // Both end as the same kind of entries, so the choice below does not care which one was used.
    if (c->popup_list_cb != nullptr) {
        GIT_popup_event_s event{handle, {0, 0}};
        c->popup_list_cb(sel, &event, c->popup_data, &list.list);
        if (list.list == nullptr) hx::user().refuse(a, "the handle shows no popup menu");
        entries = hx::popup_list::entries(list.list);
    } else {
        if (!c->popup_cb(sel, handle, &menu, c->popup_data)) hx::user().refuse(a, "the handle shows no popup menu");
        entries = menu_entries(menu);
    }
    // Stored before the choice is checked, so what the popup showed can still be read after a
    // choice that was refused.
    remember_shown(entries);
    // A reference into `entries`, with its item inside the menu or list, so all of them must stay
    // alive until the callback has returned.
    const hx::popup_list::EntryView& entry = chosen_entry(a, entries);
    hx::journal().add_event("popup", std::vector<std::string>{std::to_string(handle), a.entry});
    // An entry made from an item with its own callback goes to that callback.
    if (entry.item->callback != nullptr)
        entry.item->callback(entry.id, handle, entry.item->client_data);
    else if ((c = find(sel)) && c->popup_choice)
        c->popup_choice(sel, handle, entry.id, c->popup_data);
}

void perform_preselect(const hx::PreselectAction& a) {
    QJUI_selection_s* sel = taking_context(a);
    Context& c = *find(sel);
    set_pick(c, GIT_GESTURE_PRESELECT, named_object(a, a.object), a.at, a);
    // A named object is taken as it is; otherwise the nearest one in reach is used. The selection
    // filter is not consulted before the gesture goes out.
    if (c.pick.object == NULL_TAG) {
        c.pick.object = object_under(c.pick.screen);
        if (c.pick.object == NULL_TAG) hx::user().refuse(a, "there is no display object under " + a.at.describe());
    }
    c.has_snap = false;
    deliver(sel, GIT_GESTURE_PRESELECT);
}

// A motion goes to the motion callback of the newest context whose tool
// control bar is on; nothing listening refuses it, as a session line that
// cannot reach the command it is meant for.
void perform_cursor_over(const hx::CursorAction& a) {
    QJUI_selection_s* sel = taking_context(a);
    Context& c = *find(sel);
    const tag_t named = named_object(a, a.object);
    set_pick(c, GIT_GESTURE_CURSOR_MOTION, named, a.at, a);
    const tag_t object = named != NULL_TAG ? named : object_under(c.pick.screen);
    if (object == NULL_TAG) hx::user().refuse(a, "there is no object under " + a.at.describe());
    c.pick.object = object;
    c.objects.clear();
    // Tried on every move over an object, since a cursor action has no part in choosing it here;
    // the snap callbacks decide whether the snap stands. The gesture code is the same either way.
    offer_snap(sel, c, object);
    deliver(sel, GIT_GESTURE_CURSOR_MOTION);
    // The snap holds only for this move, so GIT_ask_snap_data fails again once the cursor gesture
    // is over.
    if (Context* after = find(sel)) after->has_snap = false;
}

void perform_cursor(const hx::CursorAction& a) {
    // The two forms reach different callbacks: `over` goes to the gesture callback with an object,
    // the plain form to the tool bar's motion callback with a position only.
    if (a.over) return perform_cursor_over(a);
    QJUI_selection_s* sel = active();
    Context* c = sel ? find(sel) : nullptr;
    if (c == nullptr || !c->tool_bar_on || c->motion_cb == nullptr)
        hx::user().refuse(a, "no tool control bar follows the cursor");
    set_pick(*c, GIT_GESTURE_MOTION, NULL_TAG, a.at, a);
    UIPOS_position_s cursor{c->pick.screen[0], c->pick.screen[1], c->pick.view};
    hx::journal().add_event("cursor", std::vector<std::string>{std::to_string(cursor.x), std::to_string(cursor.y)});
    // The motion callback is not the gesture callback, so `deliver` is bypassed and the gesture
    // code is set and reset by hand. While it is set, the ask functions describe the motion.
    c->gesture = GIT_GESTURE_MOTION;
    c->motion_cb(&cursor, c->motion_data);
    if ((c = find(sel)) != nullptr) c->gesture = -1;
}

void perform_snap_dialog(const hx::SnapDialogAction& a) {
    QJUI_selection_s* sel = active();
    Context* c = sel ? find(sel) : nullptr;
    if (c == nullptr || !c->snap_toolbar) hx::user().refuse(a, "no snap toolbar is shown");
    if (c->snap_dialog == nullptr) hx::user().refuse(a, "the snap toolbar offers no point dialog");
    hx::journal().add_event("snap.point_dialog", "");
    c->has_snap = false;  // the dialog's points are not a snapped gesture
    // The callback gets both pointers: the client data given when the context was set up and the
    // data registered with the dialog.
    c->snap_dialog(sel, c->client_data, c->snap_dialog_data);
}

std::string tag_text(tag_t t) { return t == NULL_TAG ? "-" : std::to_string(t); }

}  // namespace

int GIT_init_context(QJUI_selection_s* selection, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, client_data);
    // The same guard opens most calls below: when an answer has been programmed for the call it is
    // returned at once, and the context state is neither read nor changed.
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    // A second call for the same selection starts from a blank context: callbacks, masks, flags
    // and application data from before are lost and must be registered again.
    Context c;
    c.client_data = client_data;
    c.depth = hx::dialog::open_count();
    // A selection that had a context before keeps it as long as it did: a
    // dialog that starts its context over stays a gesture context when it
    // is shown again.
    if (auto it = gesture_state().contexts.find(selection); it != gesture_state().contexts.end()) c.depth = std::min(c.depth, it->second.depth);
    // A fresh order also on a repeated call, so starting a context over makes it the one that
    // receives gestures.
    c.order = gesture_state().next_order++;
    gesture_state().contexts[selection] = c;
    return 0;
}

int GIT_set_gesture_mask(QJUI_selection_s* selection, int mask) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, mask);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.mask = mask; });
}

int GIT_add_gesture_bits(QJUI_selection_s* selection, int bits) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, bits);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.mask |= bits; });
}

// Clears just the given bits: a mask of 7 with bits 2 removed becomes 5. Bits that are not set
// make no difference.
int GIT_remove_gesture_bits(QJUI_selection_s* selection, int bits) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, bits);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.mask &= ~bits; });
}

int GIT_ask_gesture_mask(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    const Context* c = find(selection);
    return c ? c->mask : 0;
}

// A null callback is accepted and leaves the context in place, but actions that need a gesture
// callback are refused while it is the newest.
int GIT_register_gesture_cb(QJUI_selection_s* selection, GIT_gesture_cb_t callback) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.gesture_cb = callback; });
}

int GIT_register_drag_filter_cb(QJUI_selection_s* selection, GIT_drag_filter_cb_t callback, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, client_data);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.drag_filter = callback, c.drag_filter_data = client_data; });
}

int GIT_register_snap_candidate_cb(QJUI_selection_s* selection, GIT_snap_candidate_cb_t callback) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.snap_candidate = callback; });
}

int GIT_register_dbclick_filter_cb(QJUI_selection_s* selection, GIT_dbclick_filter_cb_t callback, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, client_data);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.dbclick_filter = callback, c.dbclick_filter_data = client_data; });
}

int GIT_register_popup_callback(QJUI_selection_s* selection, GIT_popup_cb_t callback, GIT_popup_choice_cb_t choice,
                                void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, client_data);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) {
        c.popup_cb = callback, c.popup_list_cb = nullptr, c.popup_choice = choice, c.popup_data = client_data;
    });
}

int GIT_register_popup_callback(QJUI_selection_s* selection, GIT_popup_list_cb_t callback, GIT_popup_choice_cb_t choice,
                                void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, client_data);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) {
        c.popup_cb = nullptr, c.popup_list_cb = callback, c.popup_choice = choice, c.popup_data = client_data;
    });
}

// A literal nullptr converts equally well to both callback types, so the call would be ambiguous
// without this overload. It removes either form of menu, while the choice callback and client data
// are still stored.
int GIT_register_popup_callback(QJUI_selection_s* selection, std::nullptr_t, GIT_popup_choice_cb_t choice,
                                void* client_data) {
    return GIT_register_popup_callback(selection, static_cast<GIT_popup_cb_t>(nullptr), choice, client_data);
}

int GIT_TCB_register_callback(QJUI_selection_s* selection, GIT_TCB_motion_cb_t callback, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, callback, client_data);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.motion_cb = callback, c.motion_data = client_data; });
}

// The flag and the motion callback are independent and may be set in either order; cursor moves
// are refused until both are there.
int GIT_TCB_set_state(QJUI_selection_s* selection, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, on);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.tool_bar_on = on; });
}

int GIT_register_rub_callback(QJUI_selection_s* selection, GIT_rub_cb_t callback, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, client_data);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.rub_cb = callback, c.rub_data = client_data; });
}

// Registering a callback changes how picks resolve: they gather every object in reach instead of
// the nearest one, and the user may name a candidate. Null restores the simple pick.
int SEL_register_cand_list_cb(QJUI_selection_s* selection, SEL_cand_list_cb_t callback, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, client_data);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.cand_list_cb = callback, c.cand_list_data = client_data; });
}

int GIT_register_selection_cue_cb(QJUI_selection_s* selection, GIT_selection_cue_cb_t callback, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, client_data);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.cue_cb = callback, c.cue_data = client_data; });
}

void GIT_set_wcs_selection(int allowed) { hx::recorded<void>(HX_CALL_SITE(__func__), allowed); }

namespace hx::gesture {
std::string selection_cue(QJUI_selection_s* selection, const SEL_selected_object_s& candidate) {
    const Context* c = find(selection);
    if (c == nullptr || c->cue_cb == nullptr) return {};
    // Zeroed first, so a callback that answers 1 without writing gives an empty cue rather than
    // leftover bytes.
    char cue[GIT_CUE_SIZE] = {};
    // Only the answer 1 counts as a cue; whatever was written with any other answer is discarded.
    if (c->cue_cb(selection, &candidate, cue, c->cue_data) != 1) return {};
    // Forces an end on the text, so a callback that fills the whole buffer cannot make the string
    // conversion run past it.
    cue[GIT_CUE_SIZE - 1] = '\0';
    return cue;
}

const SEL_selected_object_s* chosen_candidate(const QJUI_selection_s* selection) {
    // The result points into the context, so it is good only during the current gesture and must
    // be copied to be kept. Outside a gesture the answer is null, even when a record is still
    // stored.
    const Context* c = find(selection);
    return c != nullptr && c->has_chosen && c->gesture >= 0 ? &c->chosen : nullptr;
}

HeldPickScope::HeldPickScope(const QJUI_selection_s* selection, tag_t object, const double model[3], int gesture)
    : selection_(selection), held_(false), pick_{} {
    Context* c = find(selection);
    if (c == nullptr) return;
    // The earlier held pick is saved so the destructor can put it back; nested scopes therefore
    // unwind in reverse order. Without a context nothing is saved or changed.
    held_ = c->holds_pick;
    pick_ = c->held_pick;
    GIT_pick_s pick{};
    pick.gesture = gesture;
    pick.object = object;
    pick.view = DSS_VIEW_ask_work_view();
    std::copy(model, model + 3, pick.model);
    hx::GesturePoint at;
    at.x = model[0], at.y = model[1], at.z = model[2];
    at.model = true;
    double ignored[3];
    // The model point is already in the pick, so the one returned here is not needed. If the
    // projection fails, the screen position stays at zero and the pick is held all the same.
    to_screen(at, pick.screen, ignored);
    c->holds_pick = true;
    c->held_pick = pick;
}

HeldPickScope::~HeldPickScope() {
    // The callback may have ended the context's owner.
    if (Context* c = find(selection_)) {
        // Restores both fields even if a gesture delivered inside the scope has dropped the held
        // pick.
        c->holds_pick = held_;
        c->held_pick = pick_;
    }
}
}  // namespace hx::gesture

int GIT_set_rub_rectangle(QJUI_selection_s* selection, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, on);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.rub_rectangle = on; });
}

int GIT_set_appl_data(QJUI_selection_s* selection, void* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, data);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.appl_data = data; });
}

void* GIT_ask_appl_data(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    const Context* c = find(selection);
    return c ? c->appl_data : nullptr;
}

int GIT_set_snap_toggles_mask(QJUI_selection_s* selection, int mask) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, mask);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.snap_toggles = mask; });
}

int GIT_ask_snap_toggles_mask(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    const Context* c = find(selection);
    return c ? c->snap_toggles : 0;
}

int SEL_disable_toolbar_items(QJUI_selection_s* selection, int items) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, items);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    // Items add up over calls, so disabling 1 and then 4 leaves 5, and nothing here enables them
    // again one by one. No context is needed, and closing dialogs does not clear them; `forget`
    // and the state reset do.
    gesture_state().disabled_toolbar_items[selection] |= items;
    return 0;
}

int SEL_ask_disabled_toolbar_items(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    auto it = gesture_state().disabled_toolbar_items.find(selection);
    return it == gesture_state().disabled_toolbar_items.end() ? 0 : it->second;
}

int GIT_popup_add_entry(GIT_popup_menu_s* menu, const char* label, int id) {
    hx::HostCall call(HX_CALL_SITE(__func__), menu, label, id);
    if (call.programmed()) return call.result<int>();
    // Also the guard for the arrays: a full menu or a negative count is refused before the count
    // is used as an index.
    if (menu == nullptr || label == nullptr || menu->count < 0 || menu->count >= GIT_max_popup_entries) return 1;
    // Only the pointer is kept, so the label's text must stay alive until the popup has been read.
    menu->labels[menu->count] = label;
    menu->ids[menu->count] = id;
    // Clears what an earlier use of the slot left behind. An item without label and callback is
    // what menu_entries recognizes as a plain entry, always available and unchecked.
    menu->items[menu->count] = DYN_POP_item_s{};
    ++menu->count;
    return 0;
}

int GIT_popup_add_item(GIT_popup_menu_s* menu, const DYN_POP_item_s* item) {
    hx::HostCall call(HX_CALL_SITE(__func__), menu, item);
    if (call.programmed()) return call.result<int>();
    if (menu == nullptr || item == nullptr || menu->count < 0 || menu->count >= GIT_max_popup_entries) return 1;
    const bool separator = item->kind == DYN_POP_SEPARATOR_ITEM;
    // A separator needs no label and its label is stored as null, which menu_entries shows as "-".
    // Any other kind without a label is refused and the menu stays unchanged.
    if (!separator && item->label == nullptr) return 1;
    menu->labels[menu->count] = separator ? nullptr : item->label;
    menu->ids[menu->count] = item->id;
    // The item struct is copied, so the caller may reuse its own, but the label and client data it
    // points to are still the caller's.
    menu->items[menu->count] = *item;
    ++menu->count;
    return 0;
}

int GIT_set_snap_toolbar(QJUI_selection_s* selection, int on) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, on);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.snap_toolbar = on != 0; });
}

int GIT_set_snap_dialog_data(QJUI_selection_s* selection, void* dialog_data, GIT_snap_dialog_cb_t callback) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, dialog_data);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.snap_dialog = callback, c.snap_dialog_data = dialog_data; });
}

int GIT_set_drag_presel_delay(QJUI_selection_s* selection, int delay) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), selection, delay);
}

logical SEL_is_select_gesture(int gesture) {
    hx::HostCall call(HX_CALL_SITE(__func__), gesture);
    if (call.programmed()) return call.result<logical>();
    // Snap, position and deferred gestures do not count as selecting, so a command that handles
    // those has to test for them separately.
    return gesture == GIT_GESTURE_SELECT || gesture == GIT_GESTURE_RECT_SELECT;
}

logical SEL_is_deselect_gesture(int gesture) {
    hx::HostCall call(HX_CALL_SITE(__func__), gesture);
    if (call.programmed()) return call.result<logical>();
    return gesture == GIT_GESTURE_DESELECT || gesture == GIT_GESTURE_RECT_DESELECT;
}

int SEL_ask_gesture(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    const Context* c = find(selection);
    // The order of precedence is the gesture in progress, then a pick the command handed over,
    // then what the selection itself reports. The last also answers for a selection without a
    // context.
    if (c != nullptr && c->gesture < 0 && c->holds_pick) return c->held_pick.gesture;
    const int gesture = c ? c->gesture : -1;
    return gesture >= 0 ? gesture : hx::selection::pick_gesture(selection);
}

int GIT_ask_gesture_data(const QJUI_selection_s* selection, GIT_pick_s* pick) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, pick);
    if (call.programmed()) return call.result<int>();
    const Context* c = find(selection);
    if (c == nullptr || pick == nullptr) return 1;
    // A running gesture takes precedence over the held pick. With neither there is nothing to
    // report, and the answer is 1 with *pick left untouched.
    if (c->gesture < 0 && c->holds_pick) {
        *pick = c->held_pick;
        return 0;
    }
    if (c->gesture < 0) return 1;
    *pick = c->pick;
    return 0;
}

int GIT_ask_gesture_objects(const QJUI_selection_s* selection, int* count, tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, count, objects);
    if (call.programmed()) return call.result<int>();
    const Context* c = find(selection);
    if (c == nullptr || count == nullptr || objects == nullptr) return 1;
    const std::vector<tag_t> held{c->held_pick.object};
    // A held pick counts as a list of one object. Otherwise the list of the last gesture is given,
    // also after its delivery has ended, because it stays until another gesture replaces it.
    const std::vector<tag_t>& current = c->gesture < 0 && c->holds_pick ? held : c->objects;
    *count = hx::copy_to_block(current, objects);
    // No block for the objects: an error, never a gesture that seems to have caught nothing.
    return *count == static_cast<int>(current.size()) ? 0 : GIT_ERR_NO_MEMORY;
}

int GIT_set_picked_object(QJUI_selection_s* selection, const SEL_selected_object_s* picked, tag_t view, int gesture) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, picked ? picked->object : NULL_TAG, view, gesture);
    if (call.programmed()) return call.result<int>();
    Context* c = find(selection);
    if (c == nullptr) return 1;
    c->holds_pick = picked != nullptr;
    // Blanked in both cases: a null `picked` withdraws the held pick, and a new one starts without
    // values from the old.
    c->held_pick = GIT_pick_s{};
    if (picked == nullptr) return 0;
    GIT_pick_s& pick = c->held_pick;
    pick.gesture = gesture;
    pick.object = picked->object;
    // The view is optional; NULL_TAG means the work view at the time of the call.
    pick.view = view != NULL_TAG ? view : DSS_VIEW_ask_work_view();
    std::copy(picked->pick_point, picked->pick_point + 3, pick.model);
    UIPOS_position_s at{};
    // If the point cannot be projected into the view, the pick is still held with its model point,
    // its screen position stays zero and the call succeeds.
    if (UIPOS_from_model(pick.view, pick.model, &at) == 0) pick.screen[0] = at.x, pick.screen[1] = at.y;
    return 0;
}

int GIT_set_device_position(QJUI_selection_s* selection, tag_t view, const double view_point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, view, hx::RealsArg<3>{view_point});
    if (call.programmed()) return call.result<int>();
    Context* c = find(selection);
    const hx::view::ViewSetup* v = hx::view::find_view(view);
    // Works only during a gesture, since it corrects the position of the one being delivered;
    // outside a gesture it answers 1.
    if (c == nullptr || c->gesture < 0 || v == nullptr || view_point == nullptr) return 1;
    // View units become screen units through scale times zoom. With scale 2 and zoom 1.5 the
    // factor is 3, so the view point (2, 3) lands at screen (6, 9); its third coordinate is not
    // used.
    const double s = v->scale * v->zoom;
    const UIPOS_position_s at{view_point[0] * s, view_point[1] * s, view};
    double model[3];
    // The model point is worked out in a local first, so a position outside the view leaves the
    // pick unchanged.
    if (UIPOS_in_view(&at, view, model) != 0) return 1;
    c->pick.screen[0] = at.x, c->pick.screen[1] = at.y;
    c->pick.view = view;
    std::copy(model, model + 3, c->pick.model);
    return 0;
}

logical GIT_is_drag_pos_gesture(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<logical>();
    const Context* c = find(selection);
    // True only for motions between press and release; the begin and end gestures of a drag answer
    // false.
    return c && (c->gesture == GIT_GESTURE_DRAG || c->gesture == GIT_GESTURE_SNAP_DRAG);
}

logical GIT_ask_gesture_modifier(const QJUI_selection_s* selection, int modifier) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, modifier);
    if (call.programmed()) return call.result<logical>();
    const Context* c = find(selection);
    // True when at least one of the asked bits is set: a drag with modifier 3 answers true for 2
    // and false for 4. Outside a drag the stored modifier is 0, so the answer is false.
    return c != nullptr && (c->drag_modifier & modifier) != 0;
}

// This call and the similar one-line ones after it go to hx::recorded alone. They touch no
// context, so they do not influence how gestures are resolved or delivered.
int GIT_set_cursor_tip(QJUI_selection_s* selection, int tip) { return hx::recorded<int>(HX_CALL_SITE(__func__), selection, tip); }
int GIT_macro_record_event(QJUI_selection_s* selection) { return hx::recorded<int>(HX_CALL_SITE(__func__), selection); }
int GIT_set_trap_zone(QJUI_selection_s* selection, logical on) { return hx::recorded<int>(HX_CALL_SITE(__func__), selection, on); }
int GIT_set_unbounded_drag(QJUI_selection_s* selection, logical on) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), selection, on);
}
int GIT_set_pos_gmods(QJUI_selection_s* selection, logical on) { return hx::recorded<int>(HX_CALL_SITE(__func__), selection, on); }
int GIT_add_snap_tb_methods(QJUI_selection_s* selection, int methods, int mode) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), selection, methods, mode);
}
int GIT_hide_snap_tb_methods(QJUI_selection_s* selection, int methods, int mode) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), selection, methods, mode);
}
int GIT_set_drag_gmods(QJUI_selection_s* selection, logical on) { return hx::recorded<int>(HX_CALL_SITE(__func__), selection, on); }

int GIT_ask_drag_pos_modifier(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    const Context* c = find(selection);
    return c ? c->drag_modifier : 0;
}

tag_t GIT_ask_drag_handle(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<tag_t>();
    const Context* c = find(selection);
    return c ? c->drag_handle : NULL_TAG;
}

tag_t GIT_ask_drag_object(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<tag_t>();
    const Context* c = find(selection);
    return c ? c->drag_object : NULL_TAG;
}

int GIT_ask_snap_data(const QJUI_selection_s* selection, GIT_snap_data_s* snap) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, snap);
    if (call.programmed()) return call.result<int>();
    const Context* c = find(selection);
    // A snap from a pick stays readable after the delivery, until a later gesture clears or
    // replaces it; drags and moves over an object clear theirs when they end.
    if (c == nullptr || snap == nullptr || !c->has_snap) return 1;
    *snap = c->snap;
    return 0;
}

GIT_snap_data_s* GIT_copy_snap_data(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return nullptr;
    const Context* c = find(selection);
    if (c == nullptr || !c->has_snap) return nullptr;
    // The copy comes from the host allocator and belongs to the caller, so it stays valid after
    // the gesture. Null means either no snap or no memory.
    auto* copy = static_cast<GIT_snap_data_s*>(SM_alloc(sizeof(GIT_snap_data_s)));
    if (copy != nullptr) *copy = c->snap;
    return copy;
}

int GIT_set_dbclick_candidate(QJUI_selection_s* selection, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, object);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.dbclick_candidate = object; });
}

tag_t GIT_ask_dbclick_candidate(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<tag_t>();
    const Context* c = find(selection);
    return c ? c->dbclick_candidate : NULL_TAG;
}

int GIT_request_canceled_dbclick(QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    // Takes effect only while a gesture is being delivered, normally from inside the click's own
    // callback. Called at any other time it lowers the flag instead, so no stray replay is left
    // pending.
    return with_context(selection, [&](Context& c) { c.hold_click = c.gesture >= 0; });
}

tag_t GIT_ask_dbclick_tag(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<tag_t>();
    const Context* c = find(selection);
    return c ? c->dbclick_tag : NULL_TAG;
}

namespace hx {

std::string GesturePoint::describe() const {
    return (model ? "model " + hx::real_text(x) + " " + hx::real_text(y) + " " + hx::real_text(z) : hx::real_text(x) + " " + hx::real_text(y));
}

std::string PickAction::describe() const {
    // The candidate number is shown only when one was named, so a default pick and an explicit
    // candidate 1 read differently.
    return std::string(deselect ? "unpick " : "pick ") + tag_text(object) + " at " + at.describe() + (snap ? " snap" : "") +
           (candidate > 0 ? " candidate " + std::to_string(candidate) : "");
}

std::string DragAction::describe() const {
    std::string out = "drag " + tag_text(object);
    for (const auto& p : path) out += " / " + p.describe();
    if (modifier) out += " modifier " + std::to_string(modifier);
    return out + (snap ? " snap" : "");
}

std::string DoubleClickAction::describe() const { return "double-click " + tag_text(object) + " at " + at.describe(); }

std::string RubberBandAction::describe() const {
    return "rubber-band " + from.describe() + " / " + to.describe() + (deselect ? " deselect" : "");
}

std::string PreselectAction::describe() const {
    // The position is shown only when no object is named, because only then does it decide which
    // object is meant.
    return "preselect " + tag_text(object) + (object == NULL_TAG ? " at " + at.describe() : std::string());
}

std::string PopupAction::describe() const { return "popup " + tag_text(handle) + " \"" + entry + "\""; }

namespace gesture {

void perform(const GestureAction& action) {
    if (auto* a = dynamic_cast<const PickAction*>(&action)) return perform_pick(*a);
    if (auto* a = dynamic_cast<const DragAction*>(&action)) return perform_drag(*a);
    if (auto* a = dynamic_cast<const DoubleClickAction*>(&action)) return perform_double_click(*a);
    if (auto* a = dynamic_cast<const RubberBandAction*>(&action)) return perform_rubber_band(*a);
    // Catches PopupAtAction as well, since it derives from PopupAction; perform_popup tells the
    // two apart. A derived action with its own handler would have to be tested ahead of its base
    // here.
    if (auto* a = dynamic_cast<const PopupAction*>(&action)) return perform_popup(*a);
    if (auto* a = dynamic_cast<const SnapDialogAction*>(&action)) return perform_snap_dialog(*a);
    if (auto* a = dynamic_cast<const PreselectAction*>(&action)) return perform_preselect(*a);
    if (auto* a = dynamic_cast<const CursorAction*>(&action)) return perform_cursor(*a);
    user().refuse(action, "the graphics window does not know this gesture");
}

void forget(const QJUI_selection_s* selection) {
    // Drops everything kept under this address, so a later selection at the same address does not
    // inherit the old callbacks or disabled items.
    gesture_state().contexts.erase(selection);
    gesture_state().disabled_toolbar_items.erase(selection);
}

void dialogs_closed_to(std::size_t open_dialogs) {
    // Drops the contexts set up while more dialogs were open than now remain. When the count falls
    // to 1, a context of depth 2 goes and one of depth 1 stays, and the newest survivor gets the
    // next gesture.
    std::erase_if(gesture_state().contexts, [&](const auto& entry) { return entry.second.depth > open_dialogs; });
}

std::vector<ShownEntry> last_popup() { return gesture_state().last_popup; }

}  // namespace gesture

namespace {
// Hands ownership of the action to the scripted user. The helpers below only build and queue
// actions; objects and positions are resolved when the action is performed, against the display as
// it is then.
template <typename A>
void queue(std::unique_ptr<A> action) {
    user().push(std::move(action));
}
}  // namespace

void pick(tag_t object, GesturePoint at, bool snap) {
    auto a = std::make_unique<PickAction>();
    a->object = object, a->at = at, a->snap = snap;
    queue(std::move(a));
}
// With no object named, the nearest display object within reach of the position is taken, or a
// bare position if there is none.
void pick_at(GesturePoint at, bool snap) { pick(NULL_TAG, at, snap); }
void drag(tag_t object, std::vector<GesturePoint> path, int modifier, bool snap) {
    auto a = std::make_unique<DragAction>();
    a->object = object, a->path = std::move(path), a->modifier = modifier, a->snap = snap;
    queue(std::move(a));
}
void double_click(tag_t object, GesturePoint at) {
    auto a = std::make_unique<DoubleClickAction>();
    a->object = object, a->at = at;
    queue(std::move(a));
}
void rubber_band(GesturePoint from, GesturePoint to, bool deselect) {
    auto a = std::make_unique<RubberBandAction>();
    a->from = from, a->to = to, a->deselect = deselect;
    queue(std::move(a));
}
void snap_point_dialog() { queue(std::make_unique<SnapDialogAction>()); }
// Sets no position, so the action keeps the default point of PreselectAction, and that point must
// still resolve in the work view.
void preselect(tag_t object) {
    auto a = std::make_unique<PreselectAction>();
    a->object = object;
    queue(std::move(a));
}

std::string CursorAction::describe() const {
    if (!over) return "cursor " + at.describe();
    return "cursor over " + (object != NULL_TAG ? std::to_string(object) : std::string("-")) + " " + at.describe();
}
void cursor_over(tag_t object, GesturePoint at) {
    auto a = std::make_unique<CursorAction>();
    a->over = true, a->object = object, a->at = at;
    queue(std::move(a));
}
void cursor(GesturePoint at) {
    auto a = std::make_unique<CursorAction>();
    a->at = at;
    queue(std::move(a));
}

void popup_entry(tag_t handle, std::string entry) {
    auto a = std::make_unique<PopupAction>();
    a->handle = handle, a->entry = std::move(entry);
    queue(std::move(a));
}

}  // namespace hx

// This callback is called just before the snap filter and returns nothing that is used, so it can
// prepare the filter's settings but cannot reject a snap.
int GIT_register_snap_filter_mask_cb(QJUI_selection_s* selection, GIT_snap_filter_mask_cb_t callback) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.snap_filter_mask = callback; });
}

int GIT_set_snap_filter(QJUI_selection_s* selection, GIT_snap_filter_cb_t filter) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.snap_filter = filter; });
}

// Runs last in the snap chain, on a snap that the candidate callback and the filter have accepted,
// so its changes are what the command reads.
int GIT_register_snap_rectify_cb(QJUI_selection_s* selection, GIT_snap_rectify_cb_t callback) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    return with_context(selection, [&](Context& c) { c.snap_rectify = callback; });
}

// Does not affect the modifier reported during a drag, which comes from the drag action itself.
int GIT_set_drag_modifiers(QJUI_selection_s* s, int m) { return hx::recorded<int>(HX_CALL_SITE(__func__), s, m); }
int GIT_add_snap_toolbar_methods(QJUI_selection_s* s, int m) { return hx::recorded<int>(HX_CALL_SITE(__func__), s, m); }
int GIT_add_snap_type(QJUI_selection_s* s, int t) { return hx::recorded<int>(HX_CALL_SITE(__func__), s, t); }
int SEL_bypass_global_filter(QJUI_selection_s* s, logical b) { return hx::recorded<int>(HX_CALL_SITE(__func__), s, b); }
int GIT_ask_snap_tb_vis_mask(const QJUI_selection_s* s) { return hx::recorded<int>(HX_CALL_SITE(__func__), s); }
int GIT_set_snap_sensitivity_mask(QJUI_selection_s* s, int mask) { return hx::recorded<int>(HX_CALL_SITE(__func__), s, mask); }
