// The direction sub-dialog, answered by the scripted user: `vector X Y Z`
// gives a vector of its own, `plane ...` the plane's normal at its point,
// `select OBJECT` a datum axis, datum plane or planar face, `answer 3`
// accepts the default direction, `answer 1` / `answer 2` go back or cancel.
#include "hxuihelp/ui_dirr.h"
#include "hxuihelp/sub_dialog_input.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "hxmath/geom_vec.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

// The menu item made by UI_DIRR_add_menu points into this frame: at `choice` and at the array of
// `label_texts`, whose pointers lead into `labels`. The frame must therefore keep its address, and
// the label vectors must not change once the menu is made.
struct UI_DIRR_frame_s {
    UI_DIRR_options_s options{};
    std::vector<int> methods;
    std::vector<std::string> labels;
    std::vector<const char*> label_texts;
    // An index into `methods`, not a method number.
    int choice = 0;  // bound to the method menu
    DLG_cb_data_s* dialog = nullptr;
    bool selection_active = false;
    UI_DIRR_selected_fn_t selected = nullptr;
};

namespace {

// Owns each frame under its own address as key. A pointer from a caller can thus be checked
// without reading what it points to.
struct Frames {
    std::map<const UI_DIRR_frame_s*, std::unique_ptr<UI_DIRR_frame_s>> live;
};

Frames& frames() {
    static Frames f;
    return f;
}

// Replacing the whole object destroys every frame still held, so pointers kept from before are no
// longer live.
const hx::StateRegistrar reset_frames{"direction frames", [] { frames() = {}; }};
std::size_t baseline_frames = 0;
// Compares the live frames with the count taken by the last lambda. With a baseline of 1 and 3
// frames live, it reports "2 direction frames not freed".
const hx::BalanceRegistrar balance_frames{{"direction frames",
                                           [] {
                                               std::vector<std::string> problems;
                                               if (frames().live.size() > baseline_frames)
                                                   problems.push_back(std::to_string(frames().live.size() - baseline_frames) +
                                                                      " direction frames not freed");
                                               return problems;
                                           },
                                           [] { baseline_frames = frames().live.size(); }}};

// Gives null for a null pointer, a freed frame or an address that was never a frame. The callers
// below test this before they read a member.
UI_DIRR_frame_s* live(UI_DIRR_frame_s* frame) { return frames().live.count(frame) ? frame : nullptr; }

// A smart direction of its own origin and unit vector in the work part
// (the length the user typed is no part of a direction).
tag_t own_direction(const double origin[3], const double vector[3]) {
    hx::smart::Definition d;
    d.kind = hx::smart::Kind::direction;
    std::copy(origin, origin + 3, d.point.begin());
    std::copy(vector, vector + 3, d.vector.begin());
    // Scales in place, so a typed (0, 0, 5) is stored as (0, 0, 1). Typed vectors pass nonzero
    // first, because a zero vector has no unit form.
    hx::geom::unitize3(d.vector.data());
    int error = 0;
    return hx::smart::create(NULL_TAG, SO_update_within_modeling, d, &error);
}

// The direction a picked object gives: one that follows a datum axis or
// datum plane, a copy of a planar face's normal; NULL_TAG for anything else.
tag_t picked_direction(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr) return NULL_TAG;
    hx::smart::Definition d;
    if (e->type == ENTITY_TYPE_DATUM_AXIS || e->type == ENTITY_TYPE_DATUM_PLANE) {
        d.kind = e->type == ENTITY_TYPE_DATUM_AXIS ? hx::smart::Kind::direction_datum_axis : hx::smart::Kind::direction_base_plane;
        // The parent is what makes the direction follow the datum. The planar face below goes
        // through own_direction, which records no parent.
        d.parents = {object};
        int error = 0;
        return hx::smart::create(NULL_TAG, SO_update_within_modeling, d, &error);
    }
    if (e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE && e->surface_kind == JQ_SURF_PLANE) {
        const double origin[3] = {e->point.x, e->point.y, e->point.z}, normal[3] = {e->normal.x, e->normal.y, e->normal.z};
        return own_direction(origin, normal);
    }
    return NULL_TAG;
}

// Lengths up to 1e-10 count as zero, so (0, 0, 1e-11) is refused just as (0, 0, 0) is.
bool nonzero(const double v[3]) { return hx::geom::length3(v) > 1e-10; }

// The modal wait of every form of the sub-dialog. `start` is the vector OK
// accepts without other input (zero: OK needs input).
tag_t wait_direction(const UI_DIRR_options_s& options, const double start[3], int* response) {
    // strnlen bounds the read, so a cue that fills all its bytes without a terminator is still
    // read correctly.
    const std::string name = options.cue[0] ? std::string(options.cue, strnlen(options.cue, UI_DIRR_CUE_SIZE)) : "Vector";
    hx::journal().add_event("cue", std::vector<std::string>{"Vector", name});
    const std::string waiting = "direction dialog \"" + name + "\" waits for a vector, a plane, a pick or an answer";
    const double origin[3] = {0, 0, 0};
    // Each pass takes one action of the scripted user. An answer, a vector, a plane or a usable
    // pick ends the wait; only a pick refused as the script expected leads to another pass.
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(waiting);
        // Codes outside 1 to 3 match no branch and reach the refusal at the end of the loop.
        if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && a->code >= 1 && a->code <= 3) {
            if (a->code == 1) return *response = UI_DIRR_BACK, NULL_TAG;
            if (a->code == 2) return *response = UI_DIRR_CANCEL, NULL_TAG;
            // refuse fails the script, and the code after each such call relies on control not
            // coming back: here a zero vector would otherwise reach own_direction.
            if (!nonzero(start)) hx::user().refuse(*a, "direction dialog \"" + name + "\" has no vector to accept");
            *response = UI_DIRR_OK;
            return own_direction(origin, start);
        }
        if (auto* v = dynamic_cast<hx::VectorAction*>(action.get())) {
            if (!nonzero(v->vector)) hx::user().refuse(*v, "direction dialog \"" + name + "\" takes no zero vector");
            *response = UI_DIRR_OK;
            return own_direction(origin, v->vector);
        }
        if (auto* p = dynamic_cast<hx::PlaneAction*>(action.get())) {
            if (!nonzero(p->normal)) hx::user().refuse(*p, "direction dialog \"" + name + "\" takes no plane without a normal");
            *response = UI_DIRR_OK;
            // The plane's point becomes the direction's origin, whereas typed and default vectors
            // start at (0, 0, 0).
            return own_direction(p->point, p->normal);
        }
        // Only a selection of exactly one object counts. Deselections and picks of several objects
        // fall through to the final refusal.
        if (auto* s = dynamic_cast<hx::SelectAction*>(action.get()); s && !s->deselect && s->objects.size() == 1) {
            const tag_t object = s->objects[0];
            // The object must exist before the filter is called, so the filter is not asked about
            // an unknown tag.
            const bool allowed = hx::entity::find(object) != nullptr &&
                                 (options.filter == nullptr || options.filter(object, options.filter_data) != 0);
            // The script's expectation and the filter must agree. An expected refusal of an
            // allowed object fails here, an expected refusal of a disallowed one is journaled and
            // the wait goes on, and an unexpected refusal fails further down.
            if (s->refused && allowed)
                hx::user().refuse(*s, "direction dialog \"" + name + "\" takes " + std::to_string(object) +
                                          "; the script expected a refusal");
            if (s->refused) {
                hx::journal().add_event("pick.refused", std::to_string(object));
                continue;
            }
            if (!allowed) hx::user().refuse(*s, "the filter of direction dialog \"" + name + "\" refuses " + std::to_string(object));
            // Passing the filter is not enough: an object that is no datum axis, datum plane or
            // planar face still gives NULL_TAG and is refused.
            const tag_t direction = picked_direction(object);
            if (direction == NULL_TAG) hx::user().refuse(*s, std::to_string(object) + " gives no direction");
            *response = UI_DIRR_OK;
            return direction;
        }
        hx::user().refuse(*action, waiting);
    }
}

// The shared path of UI_DIRR_construct and UI_DIRR_create. A null `response` is pointed at a
// local, so wait_direction can write to it unconditionally, and only a direction that was made is
// journaled.
tag_t construct(const UI_DIRR_options_s& options, int* response) {
    int ignored = 0;
    if (response == nullptr) response = &ignored;
    const tag_t direction = wait_direction(options, options.vector, response);
    if (direction != NULL_TAG) hx::journal().add_event("direction.constructed", std::to_string(direction));
    return direction;
}

// Method 0 reads "Inferred", and method 7 reads "Method 7".
std::string method_label(int method) { return method == 0 ? "Inferred" : "Method " + std::to_string(method); }

}  // namespace

int UI_DIRR_init_options(UI_DIRR_options_s* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), options);
    // A programmed answer returns before the arguments are checked and before the code below
    // changes anything. The other calls here that open this way do the same.
    if (call.programmed()) return call.result<int>();
    if (options == nullptr) return 1;
    *options = UI_DIRR_options_s{};
    // The assignment above has cleared everything, so only non-zero defaults are set from here on.
    // The default vector stays zero, and OK without input is refused until the caller sets one.
    options->reverse_allowed = 1;
    UI_POINT_options_s& p = options->point_options;
    p.inference = 1;
    p.associative = 1;
    return 0;
}

// `display` goes into the call record only and has no effect on the direction. Null options answer
// as a cancel.
tag_t UI_DIRR_construct(UI_DIRR_options_s* options, int display, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), options, display, response);
    if (call.programmed()) return call.result<tag_t>();
    if (options == nullptr) {
        if (response) *response = UI_DIRR_CANCEL;
        return NULL_TAG;
    }
    return construct(*options, response);
}

int UI_DIRR_edit_dialog(UI_DIRR_options_s* options, tag_t* direction, std::uint8_t* changed) {
    hx::HostCall call(HX_CALL_SITE(__func__), options, direction, changed);
    if (call.programmed()) return call.result<int>();
    if (options == nullptr || direction == nullptr) return UI_DIRR_CANCEL;
    if (changed) *changed = 0;
    // The options' vector is the fallback start. It is replaced below when *direction is a known
    // smart object of a direction kind.
    double start[3] = {options->vector[0], options->vector[1], options->vector[2]};
    if (const hx::smart::Record* r = hx::smart::find(*direction); r && hx::smart::is_direction_kind(r->definition.kind))
        std::copy(r->vector.begin(), r->vector.end(), start);
    int response = UI_DIRR_CANCEL;
    // Calls wait_direction directly rather than construct, so an edit journals no
    // "direction.constructed" event.
    const tag_t made = wait_direction(*options, start, &response);
    // A direction comes back only with OK, so Back and Cancel leave *direction as it was and
    // *changed at 0. Accepting the start vector also makes a new direction and sets *changed.
    if (made != NULL_TAG) {
        *direction = made;
        if (changed) *changed = 1;
    }
    return response;
}

int UI_DIRR_add_menu(int item, MT_item_s* items, void* buffer, int method_count, const int* methods, const char* label,
                     UI_DIRR_options_s* options, UI_DIRR_frame_s** frame) {
    hx::HostCall call(HX_CALL_SITE(__func__), item, items, buffer, method_count, methods, label, options, frame);
    if (call.programmed()) return call.result<int>();
    // All checks come before the frame is made, so a refused call leaves the item and *frame
    // untouched. The length of `items` is not known here: the caller must pass an `item` within
    // it.
    if (items == nullptr || item < 0 || options == nullptr || frame == nullptr || method_count < 0 ||
        (method_count > 0 && methods == nullptr) || options->method_count < 0 || options->method_count > UI_DIRR_MAX_METHODS)
        return 1;
    auto f = std::make_unique<UI_DIRR_frame_s>();
    f->options = *options;
    // The caller's list wins over the options' list. If both are empty, the next step offers
    // method 0 alone, so the menu has at least one choice.
    if (method_count > 0)
        f->methods.assign(methods, methods + method_count);
    else
        f->methods.assign(options->methods, options->methods + options->method_count);
    if (f->methods.empty()) f->methods.push_back(0);
    for (int m : f->methods) f->labels.push_back(method_label(m));
    // Runs after all labels are in place. Growing `labels` could move its strings and leave the
    // pointers taken here dangling.
    for (const auto& l : f->labels) f->label_texts.push_back(l.c_str());
    MT_item_s& menu = items[item];
    // Comes first so that it cannot undo the settings that follow.
    MT_initialize_item(&menu);
    menu.kind = MT_OPTION_MENU_ITEM;
    menu.label = label && *label ? label : "Vector Method";
    // The menu reads and writes the frame's own index, so the frame must outlive the use of this
    // item.
    menu.value = &f->choice;
    menu.choice_count = static_cast<int>(f->label_texts.size());
    menu.choices = f->label_texts.data();
    *frame = f.get();
    // std::move is only a cast here; the pointer changes hands inside emplace, after f.get() has
    // been evaluated for the key. `f` is empty from then on, which is why *frame is set first.
    frames().live.emplace(f.get(), std::move(f));
    return 0;
}

int UI_DIRR_set_dialog_data(UI_DIRR_frame_s* frame, DLG_cb_data_s* dialog) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame, dialog);
    if (call.programmed()) return call.result<int>();
    if (live(frame) == nullptr) return 1;
    frame->dialog = dialog;
    return 0;
}

// value->integer is the position in the menu: with methods 0, 4 and 7, a 2 chooses method 7. A
// null value or a position out of range keeps the earlier choice, and the answer is still 1.
int UI_DIRR_option_menu_cb(DLG_cb_data_s* dialog, void* frame, QJUI_value_cb_s* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, frame, value);
    if (call.programmed()) return call.result<int>();
    auto* f = live(static_cast<UI_DIRR_frame_s*>(frame));
    if (f == nullptr) return 0;
    if (value != nullptr && value->integer >= 0 && value->integer < static_cast<int>(f->methods.size())) f->choice = value->integer;
    return 1;
}

// A failure answers -1: as for no frame.
const hx::AnswersOnFailure UI_DIRR_ask_method_on_failure{"UI_DIRR_ask_method", -1};

// Turns the menu position back into a method number. The range is checked because the menu is
// bound to `choice` and can change it without passing through UI_DIRR_option_menu_cb.
int UI_DIRR_ask_method(UI_DIRR_frame_s* frame) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame);
    if (call.programmed()) return call.result<int>();
    if (live(frame) == nullptr || frame->choice < 0 || frame->choice >= static_cast<int>(frame->methods.size())) return -1;
    return frame->methods[static_cast<std::size_t>(frame->choice)];
}

// The reverse of UI_DIRR_ask_method: with methods 0, 4 and 7, method 4 sets `choice` to 1. A
// method listed twice gives its first position, and one not offered leaves the choice alone.
int UI_DIRR_set_method(UI_DIRR_frame_s* frame, int method) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame, method);
    if (call.programmed()) return call.result<int>();
    if (live(frame) == nullptr) return 1;
    auto it = std::find(frame->methods.begin(), frame->methods.end(), method);
    if (it == frame->methods.end()) return 1;
    frame->choice = static_cast<int>(it - frame->methods.begin());
    return 0;
}

// With an active selection the caller gets the direction twice: first through the callback, then
// as the answer. Back and Cancel do not reach the callback.
tag_t UI_DIRR_create(UI_DIRR_frame_s* frame, int display, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame, display, response);
    if (call.programmed()) return call.result<tag_t>();
    if (live(frame) == nullptr) {
        if (response) *response = UI_DIRR_CANCEL;
        return NULL_TAG;
    }
    const tag_t direction = construct(frame->options, response);
    if (direction != NULL_TAG && frame->selection_active && frame->selected)
        frame->selected(frame->options.client_data, direction);
    return direction;
}

// A second activation replaces the callback, while a null `dialog` keeps the one set earlier. With
// a null `selected` the selection counts as active, but no direction is handed on.
int UI_DIRR_activate_selection(DLG_cb_data_s* dialog, UI_DIRR_frame_s* frame, const char* title,
                               UI_DIRR_selected_fn_t selected) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, frame, title, selected);
    if (call.programmed()) return call.result<int>();
    if (live(frame) == nullptr) return 1;
    if (dialog) frame->dialog = dialog;
    frame->selection_active = true;
    frame->selected = selected;
    hx::journal().add_event("cue", std::vector<std::string>{"Vector", title ? title : ""});
    return 0;
}

// Clears the callback together with the flag, so a later activation starts from its own callback.
// The frame itself stays live.
int UI_DIRR_deactivate_selection(UI_DIRR_frame_s* frame) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame);
    if (call.programmed()) return call.result<int>();
    if (live(frame) == nullptr) return 1;
    frame->selection_active = false;
    frame->selected = nullptr;
    return 0;
}

const hx::GivesBack dirr_free_gives_back{"UI_DIRR_free"};
int UI_DIRR_free(UI_DIRR_frame_s* frame) {
    hx::HostCall call(HX_CALL_SITE(__func__), frame);
    if (call.programmed()) return call.result<int>();
    // Erasing the entry destroys the frame, and with it the choice and labels the menu item points
    // to, so the item must not be used afterwards. Null or a second free finds no entry and
    // answers 1.
    return frames().live.erase(frame) ? 0 : 1;
}

namespace hx::dirr {
bool take_vector(const double vector[3]) {
    if (!nonzero(vector)) return false;
    // The map is ordered by address, so with several active frames the one served first need not
    // be the one made first.
    for (auto& [key, frame] : frames().live) {
        if (!frame->selection_active || frame->selected == nullptr) continue;
        const double origin[3] = {0, 0, 0};
        const tag_t direction = own_direction(origin, vector);
        hx::journal().add_event("direction.constructed", std::to_string(direction));
        frame->selected(frame->options.client_data, direction);
        // Returning at once also keeps the loop from going on after the callback, which could have
        // freed the frame and invalidated the iterator.
        return true;
    }
    return false;
}

// Searches by address, so a freed frame answers false without being read.
bool selection_active(const UI_DIRR_frame_s* frame) {
    auto it = frames().live.find(frame);
    return it != frames().live.end() && it->second->selection_active;
}
}  // namespace hx::dirr
